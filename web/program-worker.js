// One program run, in a worker of its own: the program (a wasm32-wasi module) runs here from
// start to end, so that the page stays free whatever it computes. Its standard output goes into
// a ring the page empties as it draws (channel.js); a read waits here, blocked, until the page
// hands over a line. The messages both ways are those of messages.js.
// The page ends the run at any moment by ending the worker.
import { WASI, WASIProcExit, Fd, wasi } from './vendor/wasi/index.js';
import { LENGTH, putIntoRing, REPLY, views } from './channel.js';
import { Program } from './messages.js';

let channel;

// Asks the page and waits, blocked, for its reply.
function ask(message) {
  postMessage(message);
  const { control, reply } = channel;
  Atomics.wait(control, REPLY, 0);
  Atomics.store(control, REPLY, 0);
  return reply.slice(0, Atomics.load(control, LENGTH));
}

const wake = () => postMessage({ type: Program.OUTPUT });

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
    return { ret: wasi.ERRNO_SUCCESS, data: ask({ type: Program.READ, size: Math.min(size, channel.reply.length) }) };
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

// What the console layer asks of the page beside WASI: the pause's wait for one key, and word
// that the program has run out of memory (it then ends).
const terminal = {
  begin_key_wait: () => postMessage({ type: Program.BEGIN_KEY_WAIT }),
  read_key: () => {
    ask({ type: Program.READ_KEY });
  },
  end_key_wait: () => postMessage({ type: Program.END_KEY_WAIT }),
  out_of_memory: () => postMessage({ type: Program.OUT_OF_MEMORY }),
};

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
  if (start.type !== Program.START) {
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
  const calls = { ...runtime.wasiImport };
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
      terminal,
    });
  } catch (error) {
    postMessage({ type: Program.FAILED, reason: 'load', message: String(error?.message ?? error) });
    return;
  }
  try {
    status = runtime.start(instance);
  } catch (error) {
    if (!(error instanceof WASIProcExit)) {
      postMessage({ type: Program.FAILED, reason: reasonOf(error, instance), message: String(error?.message ?? error) });
      return;
    }
    status = error.code;
  }
  postMessage({ type: Program.EXIT, status });
};
