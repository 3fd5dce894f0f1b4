// What a program's worker (program-worker.js) and the page (runner.js) share: one
// SharedArrayBuffer with a few counters at its start (as indexes of an Int32Array over it), room
// for one reply of the page, and a ring of the program's output, which the worker fills and the
// page empties into the terminal as fast as the terminal draws.
export const REPLY = 0; // 1 once the page has put its reply in, set back to 0 by the worker
export const LENGTH = 1; // the bytes of the reply
export const HEAD = 2; // output bytes put into the ring so far (modulo 2^32)
export const TAIL = 3; // output bytes taken out of it so far
export const IDLE = 4; // 1 while the page waits for output: the worker then wakes it
export const CONTROL_BYTES = 32;
export const REPLY_BYTES = 64 * 1024;
export const RING_BYTES = 1024 * 1024;
export const SHARED_BYTES = CONTROL_BYTES + REPLY_BYTES + RING_BYTES;
