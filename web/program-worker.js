// One program run, in a worker of its own: the program (a wasm32-wasi module) runs here from
// start to end, so that the page stays free whatever it computes. Its standard output goes into
// a ring the page empties as it draws (channel.js); a read waits here, blocked, until the page
// hands over a line.
// The page ends the run at any moment by ending the worker.
import { WASI, WASIProcExit, Fd, wasi } from './vendor/wasi/index.js';
import { CONTROL_BYTES, HEAD, IDLE, LENGTH, REPLY, REPLY_BYTES, RING_BYTES, TAIL } from './channel.js';

let control;
let data;
let ring;

// Asks the page and waits, blocked, for its reply.
function ask(message) {
  postMessage(message);
  Atomics.wait(control, REPLY, 0);
  Atomics.store(control, REPLY, 0);
  return data.slice(0, Atomics.load(control, LENGTH));
}

// Puts output into the ring, as much as there is room for at a time, waiting for the page to
// make room; wakes the page if it waits for output.
function toRing(bytes) {
  let at = 0;
  while (at < bytes.length) {
    const head = Atomics.load(control, HEAD);
    const tail = Atomics.load(control, TAIL);
    const room = RING_BYTES - ((head - tail) | 0);
    if (room === 0) {
      Atomics.wait(control, TAIL, tail);
      continue;
    }
    const start = (head >>> 0) % RING_BYTES;
    const size = Math.min(room, bytes.length - at, RING_BYTES - start);
    ring.set(bytes.subarray(at, at + size), start);
    at += size;
    Atomics.store(control, HEAD, (head + size) | 0);
  }
  if (Atomics.exchange(control, IDLE, 0) === 1) {
    postMessage({ type: 'output' });
  }
}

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
    return { ret: wasi.ERRNO_SUCCESS, data: ask({ type: 'read', size: Math.min(size, data.length) }) };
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

// The pause's wait for one key, which WASI has no call for.
const terminal = {
  begin_key_wait: () => postMessage({ type: 'begin-key-wait' }),
  read_key: () => {
    ask({ type: 'read-key' });
  },
  end_key_wait: () => postMessage({ type: 'end-key-wait' }),
};

onmessage = async ({ data: start }) => {
  control = new Int32Array(start.shared, 0, CONTROL_BYTES / 4);
  data = new Uint8Array(start.shared, CONTROL_BYTES, REPLY_BYTES);
  ring = new Uint8Array(start.shared, CONTROL_BYTES + REPLY_BYTES, RING_BYTES);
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
      toRing(new Uint8Array(memory, view.getUint32(vectors + 8 * k, true), size));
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
    status = runtime.start(instance);
  } catch (error) {
    if (!(error instanceof WASIProcExit)) {
      // A trap (the program ended abnormally) or a program this page cannot run.
      postMessage({ type: 'failed', message: String(error?.message ?? error) });
      return;
    }
    status = error.code;
  }
  postMessage({ type: 'exit', status });
};
