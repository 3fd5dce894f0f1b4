// A program run through one dialogue, for a check: in a worker of its own (program-worker.js), as
// a run on the terminal is, so that the page answers whatever it computes, but with its standard
// input and output no terminal, as when they are redirected (the pause writes nothing and waits
// for nothing): its input is the dialogue's, and its output is collected. The run ends at the
// time limit, and when the program reads once the dialogue's input is all read: it waits for
// more than the dialogue has.
import { LENGTH, REPLY, RingReader, SHARED_BYTES, views } from './channel.js';
import { ProgramMessage as Message } from './messages.js';
import { programEnvironment } from './runner.js';

export const TIME_LIMIT_MS = 5000;
const WORKER = new URL('./program-worker.js', import.meta.url);

const joined = (pieces) => {
  const bytes = new Uint8Array(pieces.reduce((total, piece) => total + piece.length, 0));
  let at = 0;
  for (const piece of pieces) {
    bytes.set(piece, at);
    at += piece.length;
  }
  return bytes;
};

// Runs `module` (compiled) as `name` with `input` (bytes): {output (bytes), and status (its exit
// status), or waits (it read past the input), or timedOut, or failure ('trap', 'stack', 'memory',
// 'load'), or cancelled (`signal` aborted)}.
export function runChecked(module, name, input, { timeLimit = TIME_LIMIT_MS, signal = null } = {}) {
  return new Promise((resolve) => {
    const shared = new SharedArrayBuffer(SHARED_BYTES);
    const channel = views(shared);
    const reader = new RingReader(channel);
    const pieces = [];
    const worker = new Worker(WORKER, { type: 'module' });
    let given = 0;
    let outOfMemory = false;
    let over = false;
    const drain = () => {
      for (let piece = reader.take(channel.ring.length); piece !== null; piece = reader.take(channel.ring.length)) {
        pieces.push(piece);
      }
    };
    const finish = (outcome) => {
      if (over) {
        return;
      }
      over = true;
      clearTimeout(timer);
      drain();
      worker.terminate();
      resolve({ ...outcome, output: joined(pieces) });
    };
    const answer = (bytes) => {
      const { control, reply } = channel;
      reply.set(bytes);
      Atomics.store(control, LENGTH, bytes.length);
      Atomics.store(control, REPLY, 1);
      Atomics.notify(control, REPLY);
    };
    worker.onmessage = ({ data }) => {
      drain();
      switch (data.type) {
        case Message.READ:
        case Message.READ_KEYS:
          if (given >= input.length) {
            finish({ waits: true });
          } else {
            const piece = input.subarray(given, given + Math.min(data.size, channel.reply.length));
            given += piece.length;
            answer(piece);
          }
          break;
        case Message.BEGIN_KEY_WAIT:
        case Message.READ_KEY:
        case Message.BEGIN_KEYS:
          answer(new Uint8Array());
          break;
        case Message.KEYS_WAITING:
          answer(new Uint8Array([given < input.length ? 1 : 0]));
          break;
        case Message.OUT_OF_MEMORY:
          outOfMemory = true;
          break;
        case Message.EXIT:
          finish(outOfMemory ? { failure: 'memory' } : { status: data.status });
          break;
        case Message.FAILED:
          finish({ failure: outOfMemory ? 'memory' : data.reason });
          break;
      }
    };
    worker.addEventListener('error', (event) => {
      event.preventDefault();
      finish({ failure: 'load' });
    });
    const timer = setTimeout(() => finish({ timedOut: true }), timeLimit);
    signal?.addEventListener('abort', () => finish({ cancelled: true }));
    worker.postMessage({ type: Message.START, module, shared, args: [name], environment: programEnvironment(),
      redirected: true });
  });
}
