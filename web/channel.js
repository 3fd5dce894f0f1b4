// What a program's worker (program-worker.js) and the page (runner.js) share: one
// SharedArrayBuffer with a few counters at its start (as indexes of an Int32Array over it), room
// for one reply of the page, and a ring of the program's output, which the worker fills and the
// page empties into the terminal as fast as the terminal draws.
//
// The ring's flow control. HEAD counts the bytes the worker has put in, TAIL the bytes the page
// has taken out (both modulo 2^32, so that HEAD - TAIL is what the ring holds). Only the worker
// moves HEAD and only the page moves TAIL. The worker puts in as much as there is room for; when
// the ring is full it waits on TAIL (Atomics.wait) until the page has taken some out. The page
// is woken by a message (the worker's postMessage), never by waiting: IDLE is 1 while the page
// has found the ring empty and waits for such a message, and whichever side changes IDLE from 1
// to 0 (Atomics.exchange) is the one that acts, so that a message is sent once and never lost:
// the worker, after it has put bytes in (or found the ring full), sends it; the page, which sets
// IDLE and then looks at HEAD once more, takes what came in between itself. The page gives the
// terminal at most MOST_AHEAD bytes ahead of its drawing (runner.js); it takes more once the
// terminal has drawn, without being woken, since it has not set IDLE.
export const REPLY = 0; // 1 once the page has put its reply in, set back to 0 by the worker
export const LENGTH = 1; // the bytes of the reply
export const HEAD = 2; // output bytes put into the ring so far (modulo 2^32)
export const TAIL = 3; // output bytes taken out of it so far
export const IDLE = 4; // 1 while the page waits for a message that there is output
export const CONTROL_BYTES = 32;
export const REPLY_BYTES = 64 * 1024;
// Room for the page's MOST_AHEAD (runner.js) twice over: the program writes on while the
// terminal draws what it was given.
export const RING_BYTES = 4 * 1024 * 1024;
export const SHARED_BYTES = CONTROL_BYTES + REPLY_BYTES + RING_BYTES;

// The views of `shared` for either side; `ringBytes` smaller than RING_BYTES only in tests.
export function views(shared, ringBytes = RING_BYTES) {
  return {
    control: new Int32Array(shared, 0, CONTROL_BYTES / 4),
    reply: new Uint8Array(shared, CONTROL_BYTES, REPLY_BYTES),
    ring: new Uint8Array(shared, CONTROL_BYTES + REPLY_BYTES, ringBytes),
  };
}

// The worker's side: puts `bytes` into the ring, all of them, waiting while it is full;
// `wake()` tells the page that there is output, when the page waits for it.
export function putIntoRing({ control, ring }, bytes, wake) {
  const wakeIfIdle = () => {
    if (Atomics.exchange(control, IDLE, 0) === 1) {
      wake();
    }
  };
  let at = 0;
  while (at < bytes.length) {
    const head = Atomics.load(control, HEAD);
    const tail = Atomics.load(control, TAIL);
    const room = ring.length - ((head - tail) | 0);
    if (room === 0) {
      // Full: the page may be waiting to be told, having emptied the ring before this write.
      wakeIfIdle();
      Atomics.wait(control, TAIL, tail);
      continue;
    }
    const start = (head >>> 0) % ring.length;
    const size = Math.min(room, bytes.length - at, ring.length - start);
    ring.set(bytes.subarray(at, at + size), start);
    at += size;
    Atomics.store(control, HEAD, (head + size) | 0);
  }
  wakeIfIdle();
}

// The page's side: the output in the ring, taken out a piece at a time.
export class RingReader {
  constructor({ control, ring }) {
    this.control = control;
    this.ring = ring;
    this.tail = 0;
    Atomics.store(control, IDLE, 1);
  }

  // Takes out at most `most` bytes (a copy), as many as lie in one stretch of the ring; or null
  // when it is empty, and then the worker will send word of the next output.
  take(most) {
    const { control, ring } = this;
    let available = (Atomics.load(control, HEAD) - this.tail) | 0;
    if (available === 0) {
      Atomics.store(control, IDLE, 1);
      // Output that came in meanwhile is taken now, unless the worker has already sent word.
      available = (Atomics.load(control, HEAD) - this.tail) | 0;
      if (available === 0 || Atomics.exchange(control, IDLE, 0) === 0) {
        return null;
      }
    }
    const start = (this.tail >>> 0) % ring.length;
    const size = Math.min(available, ring.length - start, most);
    const bytes = ring.slice(start, start + size);
    this.tail = (this.tail + size) | 0;
    Atomics.store(control, TAIL, this.tail);
    Atomics.notify(control, TAIL);
    return bytes;
  }
}
