// One program run, in a worker of its own: the program (a wasm32-wasi module) runs here from
// start to end, so that the page stays free whatever it computes. Its standard output goes into
// a ring the page empties as it draws (channel.js); a read waits here, blocked, until the page
// hands over a line. The messages both ways are those of messages.js.
// The page ends the run at any moment by ending the worker.
import { WASI, WASIProcExit, Fd, wasi } from './vendor/wasi/index.js';
import { LENGTH, putIntoRing, REPLY, views } from './channel.js';
import { ProgramMessage as Message } from './messages.js';

let channel;

// Asks the page and waits, blocked, for its reply.
function ask(message) {
  postMessage(message);
  const { control, reply } = channel;
  Atomics.wait(control, REPLY, 0);
  Atomics.store(control, REPLY, 0);
  return reply.slice(0, Atomics.load(control, LENGTH));
}

const wake = () => postMessage({ type: Message.OUTPUT });

// The page's terminal, as the program's standard input, output and error.
class Terminal extends Fd {
  constructor(readable) {
    super();
    this.readable = readable;
  }

  fd_fdstat_get() {
    return { ret: wasi.ERRNO_SUCCESS, fdstat: new wasi.Fdstat(wasi.FILETYPE_CHARACTER_DEVICE, 0) };
  }

  fd_read(size) {
    if (!this.readable) {
      return { ret: wasi.ERRNO_BADF, data: new Uint8Array() };
    }
    return { ret: wasi.ERRNO_SUCCESS, data: ask({ type: Message.READ, size: Math.min(size, channel.reply.length) }) };
  }

  // Standard output and error are written by the call of their own below; standard input is
  // not written.
  fd_write() {
    return { ret: wasi.ERRNO_BADF, nwritten: 0 };
  }

  fd_seek() {
    return { ret: wasi.ERRNO_SPIPE, offset: 0n };
  }
}

// What the console layer asks of the page beside WASI: the pause's wait for one key, the keys a
// program takes itself (conio's _getch and _kbhit), and word that the program has run out of
// memory (it then ends). `memory()` is the program's memory.
function terminalCalls(memory) {
  return {
    begin_key_wait: () => postMessage({ type: Message.BEGIN_KEY_WAIT }),
    read_key: () => {
      ask({ type: Message.READ_KEY });
    },
    end_key_wait: () => postMessage({ type: Message.END_KEY_WAIT }),
    begin_keys: () => postMessage({ type: Message.BEGIN_KEYS }),
    read_keys: (pointer, size) => {
      const keys = ask({ type: Message.READ_KEYS, size: Math.min(size >>> 0, channel.reply.length) });
      new Uint8Array(memory().buffer, pointer >>> 0, keys.length).set(keys);
      return keys.length;
    },
    keys_waiting: () => ask({ type: Message.KEYS_WAITING })[0] ?? 0,
    end_keys: () => postMessage({ type: Message.END_KEYS }),
    out_of_memory: () => postMessage({ type: Message.OUT_OF_MEMORY }),
    // A stop of a program built for stepping: its report to the page, and the page's command,
    // with the breakpoints copied into the program's own flags of its lines.
    step_pause: (pointer, size, lines, count) => {
      const report = new Uint8Array(memory().buffer, pointer >>> 0, size >>> 0).slice();
      const reply = ask({ type: Message.STEP, report });
      const flags = new Uint8Array(memory().buffer, lines >>> 0, count >>> 0);
      flags.fill(0);
      flags.set(reply.subarray(1, 1 + flags.length));
      return reply[0] ?? 0;
    },
  };
}

// Waits, blocked and without using the processor, until the earliest of the clocks a program
// waits on (poll_oneoff, as sleep and Sleep call it) is due; the other waits it may ask for
// (on descriptors) are the runtime's own. `memory()` is the program's memory.
const SUBSCRIPTION_BYTES = 48;
const EVENT_BYTES = 32;
const EVENTTYPE_CLOCK = 0;
const ABSOLUTE_TIME = 1;
const sleeper = new Int32Array(new SharedArrayBuffer(4));
function pollClocks(memory, fallback) {
  return (subscriptions, events, count, eventCount) => {
    const view = new DataView(memory().buffer);
    let earliest = null;
    for (let k = 0; k < count; ++k) {
      const at = subscriptions + k * SUBSCRIPTION_BYTES;
      if (view.getUint8(at + 8) !== EVENTTYPE_CLOCK) {
        return fallback(subscriptions, events, count, eventCount);
      }
      const clock = view.getUint32(at + 16, true);
      const timeout = view.getBigUint64(at + 24, true);
      const absolute = (view.getUint16(at + 40, true) & ABSOLUTE_TIME) !== 0;
      const now = clock === 0 ? BigInt(Date.now()) * 1000000n : BigInt(Math.round(performance.now() * 1e6));
      const wait = absolute ? (timeout > now ? timeout - now : 0n) : timeout;
      if (earliest === null || wait < earliest.wait) {
        earliest = { wait, userdata: view.getBigUint64(at, true) };
      }
    }
    if (earliest === null) {
      return wasi.ERRNO_INVAL;
    }
    const until = performance.now() + Number(earliest.wait / 1000n) / 1000;
    for (let left = until - performance.now(); left > 0; left = until - performance.now()) {
      Atomics.wait(sleeper, 0, 0, left);
    }
    const out = new DataView(memory().buffer);
    for (let b = 0; b < EVENT_BYTES; ++b) {
      out.setUint8(events + b, 0);
    }
    out.setBigUint64(events, earliest.userdata, true);
    out.setUint8(events + 10, EVENTTYPE_CLOCK);
    out.setUint32(eventCount, 1, true);
    return wasi.ERRNO_SUCCESS;
  };
}

// Why a program stopped with `error`: 'stack' when its calls went deeper than its stack (the
// shadow stack is placed first in memory, so that its pointer leaves the memory, below zero, and
// the next access traps; or the engine's own stack ran out: a RangeError, in Firefox an
// InternalError), else 'trap'.
function reasonOf(error, instance) {
  if (error instanceof RangeError || (globalThis.InternalError !== undefined && error instanceof globalThis.InternalError)) {
    return 'stack';
  }
  const pointer = instance?.exports.__stack_pointer;
  if (error instanceof WebAssembly.RuntimeError && pointer instanceof WebAssembly.Global) {
    const memory = instance.exports.memory.buffer.byteLength;
    if (pointer.value >>> 0 >= memory) {
      return 'stack';
    }
  }
  return 'trap';
}

onmessage = async ({ data: start }) => {
  if (start.type !== Message.START) {
    return;
  }
  channel = views(start.shared);
  const runtime = new WASI(
    start.args,
    start.environment,
    [new Terminal(true), new Terminal(false), new Terminal(false)],
    { debug: false },
  );
  // A program on a terminal flushes its output at every line: its writes to standard output and
  // error go straight from its memory into the ring, without the copies of the general call.
  let instance;
  const memory = () => instance.exports.memory;
  const calls = { ...runtime.wasiImport };
  calls.poll_oneoff = pollClocks(memory, runtime.wasiImport.poll_oneoff);
  calls.fd_write = (fd, vectors, count, written) => {
    if ((fd !== 1 && fd !== 2) || runtime.fds[fd] === undefined) {
      return runtime.wasiImport.fd_write(fd, vectors, count, written);
    }
    const memory = instance.exports.memory.buffer;
    const view = new DataView(memory);
    let total = 0;
    for (let k = 0; k < count; ++k) {
      const size = view.getUint32(vectors + 8 * k + 4, true);
      putIntoRing(channel, new Uint8Array(memory, view.getUint32(vectors + 8 * k, true), size), wake);
      total += size;
    }
    view.setUint32(written, total, true);
    return wasi.ERRNO_SUCCESS;
  };
  let status;
  try {
    instance = await WebAssembly.instantiate(start.module, {
      wasi_snapshot_preview1: calls,
      terminal: terminalCalls(memory),
    });
  } catch (error) {
    postMessage({ type: Message.FAILED, reason: 'load', message: String(error?.message ?? error) });
    return;
  }
  try {
    status = runtime.start(instance);
  } catch (error) {
    if (!(error instanceof WASIProcExit)) {
      postMessage({ type: Message.FAILED, reason: reasonOf(error, instance), message: String(error?.message ?? error) });
      return;
    }
    status = error.code;
  }
  postMessage({ type: Message.EXIT, status });
};
