// Runs a program (a compiled wasm32-wasi module) in a worker of its own (program-worker.js), on
// a LineDiscipline (line-discipline.js). What the program writes is taken out of the ring both share
// (channel.js) as fast as the terminal draws it, as much as there is at a time; what it asks for
// (a line, a key) is handed over when the console has it, after everything it wrote before.
import {
  CONTROL_BYTES,
  HEAD,
  IDLE,
  LENGTH,
  REPLY,
  REPLY_BYTES,
  RING_BYTES,
  SHARED_BYTES,
  TAIL,
} from './channel.js';

// The output the terminal is given ahead of its drawing, at most (in bytes), in pieces of at most
// PIECE: the terminal draws a piece at a time and lets the page answer between pieces, so the
// page answers all the while, and Ctrl-C shows at once.
const MOST_AHEAD = 256 * 1024;
const PIECE = 16 * 1024;

const WORKER = new URL('./program-worker.js', import.meta.url);

// A worker is started ahead, so that the next run need not wait for one to start: the first
// when the page has loaded (warmUp), the next as a run takes one.
let spare = null;
export function warmUp() {
  spare ??= new Worker(WORKER, { type: 'module' });
}
function takeWorker() {
  const worker = spare ?? new Worker(WORKER, { type: 'module' });
  spare = new Worker(WORKER, { type: 'module' });
  return worker;
}

export class ProgramRun {
  // Starts `module` as the program `name` on `console`. `onEnd(status)` is told how it ended
  // once everything it wrote is on the screen: its exit status, or null when it stopped with
  // an error (a trap, or a module this page cannot run).
  constructor(module, name, console, { onEnd }) {
    this.console = console;
    this.onEnd = onEnd;
    this.over = false;
    const shared = new SharedArrayBuffer(SHARED_BYTES);
    this.control = new Int32Array(shared, 0, CONTROL_BYTES / 4);
    this.reply = new Uint8Array(shared, CONTROL_BYTES, REPLY_BYTES);
    this.ring = new Uint8Array(shared, CONTROL_BYTES + REPLY_BYTES, RING_BYTES);
    this.tail = 0;
    this.ahead = 0; // bytes given to the terminal and not yet drawn
    Atomics.store(this.control, IDLE, 1);
    this.worker = takeWorker();
    this.worker.onmessage = ({ data }) => this.received(data);
    this.worker.onerror = (event) => {
      event.preventDefault();
      this.end(null, `the program's worker could not run it (${event.message ?? 'no message'})`);
    };
    const language = navigator.language || 'en';
    this.worker.postMessage({
      module,
      shared,
      args: [name],
      // The program takes its code page from the language, as a terminal's locale gives it.
      environment: [`LANG=${language.replace('-', '_')}.UTF-8`],
    });
  }

  received(message) {
    if (this.over) {
      return;
    }
    const calls = this.console.calls;
    if (message.type !== 'output') {
      // What the program wrote before it asked goes to the terminal first.
      this.takeOutput(true);
    }
    switch (message.type) {
      case 'output':
        this.takeOutput(false);
        break;
      case 'read':
        calls.read(message.size).then((bytes) => {
          if (bytes !== null) {
            this.answer(bytes);
          }
        });
        break;
      case 'begin-key-wait':
        calls.beginKeyWait();
        break;
      case 'read-key':
        calls.readKey().then((key) => {
          if (key) {
            this.answer(new Uint8Array());
          }
        });
        break;
      case 'end-key-wait':
        calls.endKeyWait();
        break;
      case 'exit':
        this.end(message.status);
        break;
      case 'failed':
        this.end(null, message.message);
        break;
    }
  }

  // Gives the terminal the output in the ring: all of it, or (`all` false) as much as keeps it
  // at most MOST_AHEAD ahead of its drawing, the rest when it has drawn. With the ring empty, the
  // worker wakes the page when there is more.
  takeOutput(all) {
    for (;;) {
      if (this.over) {
        return;
      }
      const available = (Atomics.load(this.control, HEAD) - this.tail) | 0;
      if (available === 0) {
        Atomics.store(this.control, IDLE, 1);
        // Output that came in between is taken now, unless the worker has woken the page for it.
        if (((Atomics.load(this.control, HEAD) - this.tail) | 0) === 0 || Atomics.exchange(this.control, IDLE, 0) === 0) {
          return;
        }
        continue;
      }
      if (!all && this.ahead >= MOST_AHEAD) {
        return;
      }
      const start = (this.tail >>> 0) % RING_BYTES;
      const size = Math.min(available, RING_BYTES - start, PIECE, all ? available : MOST_AHEAD - this.ahead);
      const bytes = this.ring.slice(start, start + size);
      this.tail = (this.tail + size) | 0;
      Atomics.store(this.control, TAIL, this.tail);
      Atomics.notify(this.control, TAIL);
      this.ahead += size;
      this.console.calls.write(bytes, () => {
        this.ahead -= size;
        if (this.ahead < MOST_AHEAD) {
          this.takeOutput(false);
        }
      });
    }
  }

  answer(bytes) {
    if (this.over) {
      return;
    }
    this.reply.set(bytes);
    Atomics.store(this.control, LENGTH, bytes.length);
    Atomics.store(this.control, REPLY, 1);
    Atomics.notify(this.control, REPLY);
  }

  // Ends the program at once, wherever it is: nothing it still sends is shown.
  stop(status) {
    this.end(status);
  }

  end(status, problem) {
    if (this.over) {
      return;
    }
    this.over = true;
    this.worker.terminate();
    if (problem !== undefined) {
      console.error(`The program stopped with an error: ${problem}`);
    }
    // Told once the terminal has drawn all that came before.
    this.console.calls.write(new Uint8Array(), () => this.onEnd(status));
  }
}
