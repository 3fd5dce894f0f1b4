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

  fd_write(bytes) {
    if (this.readable) {
      return { ret: wasi.ERRNO_BADF, nwritten: 0 };
    }
    // Into the ring, as much as there is room for at a time, waiting for the page to make room.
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
      if (Atomics.exchange(control, IDLE, 0) === 1) {
        postMessage({ type: 'output' });
      }
    }
    return { ret: wasi.ERRNO_SUCCESS, nwritten: bytes.length };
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
  let status;
  try {
    const instance = await WebAssembly.instantiate(start.module, {
      wasi_snapshot_preview1: runtime.wasiImport,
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
