// A program's run (a wasm32-wasi module), from its start to its end, as the page's program worker
// runs it (program-worker.js) and as the tests run it under Node.js: its standard input and the
// console layer's calls that wait (a line, a key, a step) ask and block until they are answered
// (`ask(message)` gives the reply's bytes), its standard output and error are written
// (`write(bytes)`), and what wants no answer is told (`tell(message)`). The messages are those of
// messages.js. A program given a folder (`files`) runs in it: what it writes there is told.
import { WASI, WASIProcExit, Fd, wasi, Directory, File, PreopenDirectory } from './vendor/wasi/index.js';
import { faultKind, faultPlace, functionNames } from './faults.js';
import { lineAt } from './line-table.js';
import { ProgramMessage as Message } from './messages.js';

// The program's standard input, output and error: a terminal, or (`redirected`) what a file or
// a pipe is to it, as when a check runs it through a dialogue. Standard output and error are
// written by the call of their own below; standard input is not written.
class Terminal extends Fd {
  constructor(read, redirected = false) {
    super();
    this.read = read;
    this.type = redirected ? wasi.FILETYPE_UNKNOWN : wasi.FILETYPE_CHARACTER_DEVICE;
  }

  fd_fdstat_get() {
    return { ret: wasi.ERRNO_SUCCESS, fdstat: new wasi.Fdstat(this.type, 0) };
  }

  fd_read(size) {
    if (this.read === null) {
      return { ret: wasi.ERRNO_BADF, data: new Uint8Array() };
    }
    return { ret: wasi.ERRNO_SUCCESS, data: this.read(size) };
  }

  fd_write() {
    return { ret: wasi.ERRNO_BADF, nwritten: 0 };
  }

  fd_seek() {
    return { ret: wasi.ERRNO_SPIPE, offset: 0n };
  }
}

// A path as the program names it, as WASI's folder takes it: Windows' backslashes are slashes
// ('data\\in.txt' is 'data/in.txt'), and a path on a drive ('C:\\scores.txt') is no path of the
// folder's (null). '..' out of the folder and '/' are the folder's own to refuse (fs_mem.js).
export function folderPath(path) {
  const slashed = path.replaceAll('\\', '/');
  return /^[A-Za-z]:/.test(slashed) ? null : slashed;
}

// The folder a program runs in, its one preopened directory: the files it is given, by their
// paths ('scores.txt', 'data/in.txt'), and nothing out of it.
class Folder extends PreopenDirectory {
  constructor(files) {
    super('.', new Map());
    for (const [path, bytes] of files) {
      const parts = path.split('/');
      let folder = this.dir;
      for (const part of parts.slice(0, -1)) {
        if (!folder.contents.has(part)) {
          const made = new Directory(new Map());
          made.parent = folder;
          folder.contents.set(part, made);
        }
        folder = folder.contents.get(part);
      }
      folder.contents.set(parts.at(-1), new File(bytes));
    }
  }

  // Its files now, by their paths, as copies.
  files() {
    const found = [];
    const walk = (folder, prefix) => {
      for (const [name, entry] of folder.contents) {
        if (entry instanceof Directory) {
          walk(entry, `${prefix}${name}/`);
        } else {
          found.push([`${prefix}${name}`, entry.data.slice()]);
        }
      }
    };
    walk(this.dir, '');
    return found;
  }
}
// Each call of a folder that takes a path: its path as folderPath makes it, refused when none.
for (const [call, refused] of [['path_open', { ret: wasi.ERRNO_NOTCAPABLE, fd_obj: null }],
  ['path_filestat_get', { ret: wasi.ERRNO_NOTCAPABLE, filestat: null }],
  ['path_lookup', { ret: wasi.ERRNO_NOTCAPABLE, inode_obj: null }],
  ['path_create_directory', wasi.ERRNO_NOTCAPABLE], ['path_link', wasi.ERRNO_NOTCAPABLE],
  ['path_unlink', { ret: wasi.ERRNO_NOTCAPABLE, inode_obj: null }], ['path_unlink_file', wasi.ERRNO_NOTCAPABLE],
  ['path_remove_directory', wasi.ERRNO_NOTCAPABLE]]) {
  const original = PreopenDirectory.prototype[call];
  Folder.prototype[call] = function (...args) {
    const at = call === 'path_open' || call === 'path_filestat_get' ? 1 : 0;
    const path = folderPath(args[at]);
    if (path === null) {
      return refused;
    }
    args[at] = path;
    return original.apply(this, args);
  };
}
// The calls that change what is in a folder (path_open when it creates or empties a file).
const CHANGING = ['fd_write', 'fd_pwrite', 'fd_filestat_set_size', 'fd_allocate', 'path_open', 'path_rename',
  'path_unlink_file', 'path_create_directory', 'path_remove_directory'];
const CREATES = wasi.OFLAGS_CREAT | wasi.OFLAGS_TRUNC;

// What the console layer asks of the page beside WASI: the pause's wait for one key, the keys a
// program takes itself (conio's _getch and _kbhit), a step of a program built for stepping, word
// that the program has run out of memory (it then ends), and for a program of one's own Windows'
// Beep (a tone; the program waits for its end itself) and MessageBox (a dialog: the button chosen,
// as Windows numbers it). `memory()` is the program's memory; a reply is at most `largest` bytes.
// A stepped program says where it keeps the depth of its calls (`stepping.depthAt`), and every
// program the function that shows its output after a trap (`trapped`, showOutputAfterTrap).
const utf8 = new TextDecoder();
function terminalCalls(memory, { ask, tell }, largest, stepping, trapped) {
  const textAt = (pointer, size) => utf8.decode(new Uint8Array(memory().buffer, pointer >>> 0, size >>> 0).slice());
  return {
    beep: (frequency, milliseconds) => tell({ type: Message.BEEP, frequency: frequency >>> 0,
      milliseconds: milliseconds >>> 0 }),
    message_box: (text, textSize, caption, captionSize, kind) => ask({ type: Message.MESSAGE_BOX,
      text: textAt(text, textSize), caption: textAt(caption, captionSize), kind: kind >>> 0 })[0] ?? 0,
    begin_key_wait: () => {
      ask({ type: Message.BEGIN_KEY_WAIT });
    },
    read_key: () => {
      ask({ type: Message.READ_KEY });
    },
    end_key_wait: () => tell({ type: Message.END_KEY_WAIT }),
    begin_keys: () => {
      ask({ type: Message.BEGIN_KEYS });
    },
    read_keys: (pointer, size) => {
      const keys = ask({ type: Message.READ_KEYS, size: Math.min(size >>> 0, largest) });
      new Uint8Array(memory().buffer, pointer >>> 0, keys.length).set(keys);
      return keys.length;
    },
    keys_waiting: () => ask({ type: Message.KEYS_WAITING })[0] ?? 0,
    end_keys: () => tell({ type: Message.END_KEYS }),
    out_of_memory: () => tell({ type: Message.OUT_OF_MEMORY }),
    after_trap: (show) => trapped.start(show >>> 0),
    // A step of a program built for stepping: its report to the page, and the page's command,
    // with the breakpoints copied into the program's own flags of its lines.
    step_begin: (depthAt) => {
      stepping.depthAt = depthAt >>> 0;
    },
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
  if (error instanceof RangeError ||
    (globalThis.InternalError !== undefined && error instanceof globalThis.InternalError)) {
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

// What the program wrote and the console layer holds still when a trap ends its run: the layer
// gives, at its start, the function that shows it (console_wasi.cpp), which is called here once
// the trap has ended the run, through the module's table of functions (its export would start
// the program again), on the stack the program started with (a call too deep has left none).
// What it writes is written as the program's output was; its end, or another trap, ends it.
class Trapped {
  constructor(instance) {
    this.instance = instance;
    this.show = null;
    this.stack = null;
  }

  start(show) {
    this.show = show;
    this.stack = this.instance().exports.__stack_pointer?.value ?? null;
  }

  showOutput() {
    const { __indirect_function_table: table, __stack_pointer: pointer } = this.instance().exports;
    if (this.show === null || !(table instanceof WebAssembly.Table)) {
      return;
    }
    try {
      if (pointer instanceof WebAssembly.Global && this.stack !== null) {
        pointer.value = this.stack;
      }
      table.get(this.show)?.();
    } catch {
      // What it showed stays shown.
    }
  }
}

// Runs `module` with `args` and `environment` to its end: {status} (its exit status), or
// {reason, message, where, line} when it stopped with an error ('stack', or a fault: faultOf's
// kinds, in the function `where` when it is known, at the file and `line` "faults.cpp:29" when the
// module has its lines, line-table.js) or could not start ('load'),
// with `depth`, how deep its calls went, for a stepped program whose calls ran out of stack.
// A reply the program asks for is at most `largestReply` bytes. With `files` (pairs of a path and
// its bytes) the program runs in a folder of them, and its files are told (Message.FILES) when it
// has changed them, at each close of a file and at its end. With `redirected`, its standard input
// and output are no terminal.
export async function runProgram(module,
  { args = [], environment = [], files = null, ask, tell, write, largestReply, redirected = false }) {
  const read = (size) => ask({ type: Message.READ, size: Math.min(size, largestReply) });
  const descriptors = [new Terminal(read, redirected), new Terminal(null, redirected), new Terminal(null, redirected)];
  const folder = files === null ? null : new Folder(files);
  if (folder !== null) {
    descriptors.push(folder);
  }
  const runtime = new WASI(args, environment, descriptors, { debug: false });
  // A program on a terminal flushes its output at every line: its writes to standard output and
  // error go straight from its memory to `write`, without the copies of the general call.
  const stepping = { depthAt: null }; // where a stepped program keeps the depth of its calls
  let instance;
  let compiled;
  const memory = () => instance.exports.memory;
  const trapped = new Trapped(() => instance);
  const calls = { ...runtime.wasiImport };
  // The arguments' sizes in bytes, as args_get writes them (UTF-8), not in characters: a name
  // in Cyrillic letters takes two bytes a letter.
  calls.args_sizes_get = (count, size) => {
    const view = new DataView(memory().buffer);
    view.setUint32(count, args.length, true);
    view.setUint32(size, args.reduce((total, arg) => total + new TextEncoder().encode(arg).length + 1, 0), true);
    return wasi.ERRNO_SUCCESS;
  };
  calls.poll_oneoff = pollClocks(memory, runtime.wasiImport.poll_oneoff);
  // Once a file is in the place of standard output or error (freopen), a write to it is the file's.
  calls.fd_write = (fd, vectors, count, written) => {
    if ((fd !== 1 && fd !== 2) || !(runtime.fds[fd] instanceof Terminal)) {
      return runtime.wasiImport.fd_write(fd, vectors, count, written);
    }
    const buffer = memory().buffer;
    const view = new DataView(buffer);
    let total = 0;
    for (let k = 0; k < count; ++k) {
      const size = view.getUint32(vectors + 8 * k + 4, true);
      write(new Uint8Array(buffer, view.getUint32(vectors + 8 * k, true), size));
      total += size;
    }
    view.setUint32(written, total, true);
    return wasi.ERRNO_SUCCESS;
  };
  let changed = false;
  const told = () => {
    if (changed) {
      changed = false;
      tell({ type: Message.FILES, files: folder.files() });
    }
  };
  if (folder !== null) {
    for (const call of CHANGING) {
      const made = calls[call];
      calls[call] = (fd, ...rest) => {
        // A write to the terminal, or a path that found nothing, changes nothing; the rest may.
        const file = !(runtime.fds[fd] instanceof Terminal);
        const result = made(fd, ...rest);
        changed ||= file && result === wasi.ERRNO_SUCCESS && (call !== 'path_open' || (rest[3] & CREATES) !== 0);
        return result;
      };
    }
    const close = calls.fd_close;
    calls.fd_close = (fd) => {
      const result = close(fd);
      told();
      return result;
    };
  }
  try {
    // A compiled module gives its instance; the bytes of one, the module and its instance.
    const made = await WebAssembly.instantiate(module, {
      wasi_snapshot_preview1: calls,
      terminal: terminalCalls(memory, { ask, tell }, largestReply, stepping, trapped),
    });
    instance = made instanceof WebAssembly.Instance ? made : made.instance;
    compiled = made instanceof WebAssembly.Instance ? module : made.module;
  } catch (error) {
    return { reason: 'load', message: String(error?.message ?? error) };
  }
  try {
    return { status: runtime.start(instance) };
  } catch (error) {
    if (!(error instanceof WASIProcExit)) {
      const message = String(error?.message ?? error);
      const reason = reasonOf(error, instance);
      let ended;
      if (reason === 'stack') {
        // A stepped program keeps the depth of its calls (stepping.h); any other says 0.
        const depth = stepping.depthAt !== null ? new DataView(memory().buffer).getInt32(stepping.depthAt, true) : 0;
        ended = depth > 0 ? { reason, message, depth } : { reason, message };
      } else {
        const names = functionNames(compiled);
        const place = faultPlace(error, names, (offset) => lineAt(compiled, offset));
        ended = { reason: faultKind(error, names), message, where: place?.function ?? null, line: place?.line ?? null };
      }
      trapped.showOutput();
      return ended;
    }
    return { status: error.code };
  } finally {
    told();
  }
}
