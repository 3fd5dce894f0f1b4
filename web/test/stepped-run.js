// A program built for stepping, run under Node.js as the page's program worker runs it, with a
// scripted learner at its stops: `answer(report, stops)` gets each stop's report (the line, the
// call stack, the variables) and gives the next command ('into', 'next', 'out' or 'run') and,
// optionally, the lines with a breakpoint. Standard input is `input`, standard output is kept.
import { WASI, WASIProcExit, Fd, wasi } from '../../build/web/site/vendor/wasi/index.js';

export const COMMANDS = { into: 0, next: 1, out: 2, run: 3 };

class Terminal extends Fd {
  constructor(read, write) {
    super();
    this.read = read;
    this.write = write;
  }

  fd_fdstat_get() {
    return { ret: wasi.ERRNO_SUCCESS, fdstat: new wasi.Fdstat(wasi.FILETYPE_CHARACTER_DEVICE, 0) };
  }

  fd_read(size) {
    if (!this.read) {
      return { ret: wasi.ERRNO_BADF, data: new Uint8Array() };
    }
    return { ret: wasi.ERRNO_SUCCESS, data: this.read(size) };
  }

  fd_write(data) {
    this.write?.(data);
    return { ret: wasi.ERRNO_SUCCESS, nwritten: data.byteLength };
  }
}

// Runs `wasm` (the bytes of the module) to its end: {output, stops, status, readAfter}, with every
// stop's report and the output written before it, and how many stops came before the first read.
export async function steppedRun(wasm, { input = '', answer }) {
  const stops = [];
  let output = '';
  let pending = Buffer.from(input, 'latin1');
  let readAfter = null;
  const decoder = new TextDecoder();
  const read = (size) => {
    readAfter ??= stops.length;
    const bytes = pending.subarray(0, size);
    pending = pending.subarray(bytes.length);
    return new Uint8Array(bytes);
  };
  const write = (data) => {
    output += decoder.decode(data, { stream: true });
  };
  const terminals = [new Terminal(read, null), new Terminal(null, write), new Terminal(null, write)];
  const runtime = new WASI([], [], terminals, { debug: false });
  let instance;
  const nothing = () => {};
  const terminal = {
    begin_key_wait: nothing, read_key: nothing, end_key_wait: nothing, begin_keys: nothing,
    read_keys: () => 0, keys_waiting: () => 0, end_keys: nothing, out_of_memory: nothing,
    step_pause: (pointer, size, lines, count) => {
      const memory = instance.exports.memory.buffer;
      const report = JSON.parse(decoder.decode(new Uint8Array(memory, pointer, size)));
      report.output = output;
      stops.push(report);
      const { command, breakpoints } = answer(report, stops);
      if (breakpoints !== undefined) {
        const flags = new Uint8Array(memory, lines, count);
        flags.fill(0);
        for (const line of breakpoints) {
          flags[line] = 1;
        }
      }
      return COMMANDS[command];
    },
  };
  ({ instance } = await WebAssembly.instantiate(wasm, { wasi_snapshot_preview1: runtime.wasiImport, terminal }));
  let status;
  try {
    status = runtime.start(instance);
  } catch (error) {
    if (!(error instanceof WASIProcExit)) {
      throw error;
    }
    status = error.code;
  }
  return { output, stops, status, readAfter };
}

// The value of variable `name` at stop `report`.
export const valueOf = (report, name) => report.variables.find((variable) => variable.name === name)?.value;
