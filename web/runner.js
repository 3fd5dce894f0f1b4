// Runs a program (a compiled wasm32-wasi module) in a worker of its own (program-worker.js), on
// a LineDiscipline (line-discipline.js). What the program writes is taken out of the ring both
// share (channel.js) as fast as the terminal draws it; what it asks for (a line, a key) is
// handed over when the line discipline has it, after everything it wrote before.
import { RingReader, LENGTH, REPLY, SHARED_BYTES, views } from './channel.js';
import { text } from './catalogue.js';
import { ProgramMessage as Message } from './messages.js';
import { closeMessageBox, playTone, showMessageBox } from './windows-host.js';

// The output the terminal is given ahead of its drawing, at most (in bytes), in pieces of at most
// PIECE: the terminal parses a piece at a time and lets the page answer between pieces, so the
// page answers all the while (a piece takes it some 60 ms in Chromium and WebKit, 120 ms in
// Firefox), and Ctrl-C shows once it has drawn what it was given. Smaller pieces let it draw more
// often, frames that long output waits for: the census's 3.4 MB took 1.7 times as long as one
// write of all of it in Chromium on two processors with 16 KiB pieces, 256 KiB ahead, 1.5 times
// with 512 KiB pieces, and 1.4 with these.
const MOST_AHEAD = 2 * 1024 * 1024;
const PIECE = 1024 * 1024;

const WORKER = new URL('./program-worker.js', import.meta.url);

// A worker started ahead, so that the next run need not wait for one to start: the first when
// the page has loaded (warmUp), the next as a run takes one. A worker that could not be started
// says so to the run that takes it, whenever it failed.
class SpareWorker {
  constructor() {
    this.worker = new Worker(WORKER, { type: 'module' });
    this.failure = null;
    this.onFailure = null;
    this.worker.addEventListener('error', (event) => {
      event.preventDefault();
      this.failure ??= event.message || text('runner.scriptFailed');
      this.onFailure?.(this.failure);
    });
  }
}

// A program's environment: it takes its code page from the language, as a terminal's locale
// gives it.
export function programEnvironment() {
  const language = navigator.language || 'en';
  return [`LANG=${language.replace('-', '_')}.UTF-8`];
}

let spare = null;
export function warmUp() {
  spare ??= new SpareWorker();
}
function takeWorker() {
  const taken = spare ?? new SpareWorker();
  spare = new SpareWorker();
  return taken;
}

// What a program waits for, by its message: the state it is in meanwhile, what it waits until
// (`until(run, message)`, the promise of the answer), and the reply to it (null: none comes).
const WAITS = {
  [Message.READ]: { state: 'reading', until: (run, { size }) => run.discipline.calls.read(size),
    reply: (bytes) => bytes },
  [Message.READ_KEY]: { state: 'paused', until: (run) => run.discipline.calls.readKey(),
    reply: (key) => (key ? new Uint8Array() : null) },
  [Message.READ_KEYS]: { state: 'key', until: (run, { size }) => run.discipline.calls.readKeys(size),
    reply: (keys) => keys },
  [Message.STEP]: { state: null, until: (run, { report }) => run.onStep(report), reply: (reply) => reply },
  [Message.MESSAGE_BOX]: { state: null, until: (run, box) => showMessageBox(box), reply: (id) => new Uint8Array([id]) },
};

const TOLD_FAULTS = new Set(['division', 'overflow', 'bounds', 'abort']);

// How a run ended, as `onEnd` is told it: {status} when the program ended (its exit status),
// {interrupted: true} when terminate() ended it, else {failure, message, where, line} with failure
// 'stack' (its calls went deeper than its stack; a stepped program says how deep, `depth`),
// 'memory' (it ran out of memory), 'load' (this page could not run it) or a fault ('division',
// 'overflow', 'bounds', 'abort', 'trap'), in the program's function `where` when it is known, at
// its file's `line` ("faults.cpp:29") when that is known too.
export class ProgramRun {
  // Starts `module` as the program `name` on `discipline`. `onEnd(outcome)` is told how it ended
  // once everything it wrote is on the screen; `onState(state)` whether it runs ('running'),
  // waits for a line ('reading'), for a key in a pause ('paused') or for a key it takes itself
  // ('key'); a program built for stepping is at a step with `onStep(report)`, which gives the
  // promise of the reply (messages.js, ProgramMessage.STEP), and runs on ('running') with it.
  // With `files` (pairs of a path and its bytes) it runs in a folder of them, and `onFiles(files)`
  // is told the folder's files each time the program has changed them.
  constructor(module, name, discipline, { onEnd, onState = () => {}, onStep = null, files = null,
    onFiles = () => {} }) {
    this.discipline = discipline;
    this.onEnd = onEnd;
    this.onState = onState;
    this.onStep = onStep;
    this.onFiles = onFiles;
    this.over = false;
    this.outOfMemory = false;
    const shared = new SharedArrayBuffer(SHARED_BYTES);
    this.channel = views(shared);
    this.reader = new RingReader(this.channel);
    this.ahead = 0; // bytes given to the terminal and not yet drawn
    const taken = takeWorker();
    this.worker = taken.worker;
    this.worker.onmessage = ({ data }) => this.received(data);
    taken.onFailure = (problem) =>
      this.end({ failure: 'load', message: text('runner.workerFailed', { problem }) });
    if (taken.failure !== null) {
      taken.onFailure(taken.failure);
      return;
    }
    this.worker.postMessage({
      type: Message.START,
      module,
      shared,
      args: [name],
      environment: programEnvironment(),
      files,
    });
  }

  received(message) {
    if (this.over) {
      return;
    }
    const calls = this.discipline.calls;
    if (message.type !== Message.OUTPUT) {
      // What the program wrote before it asked goes to the terminal first.
      this.takeOutput(true);
    }
    const wait = WAITS[message.type];
    if (wait !== undefined) {
      // The program waits (in `wait.state`, a step's own told by onStep) until it is answered,
      // then runs on; a wait the run ends first (its line discipline closed) is answered by no one.
      if (wait.state !== null) {
        this.onState(wait.state);
      }
      wait.until(this, message).then((answer) => {
        const reply = wait.reply(answer);
        if (reply !== null) {
          this.answer(reply);
          this.onState('running');
        }
      });
      return;
    }
    switch (message.type) {
      case Message.OUTPUT:
        this.takeOutput(false);
        break;
      // The program waits for the answer before it writes the pause's invitation or reads a key:
      // a key pressed once the invitation is on the screen is the pause's key.
      case Message.BEGIN_KEY_WAIT:
        calls.beginKeyWait();
        this.answer(new Uint8Array());
        break;
      case Message.END_KEY_WAIT:
        calls.endKeyWait();
        break;
      case Message.BEGIN_KEYS:
        calls.beginKeys();
        this.answer(new Uint8Array());
        break;
      case Message.KEYS_WAITING:
        this.answer(new Uint8Array([calls.keysWaiting() ? 1 : 0]));
        break;
      case Message.END_KEYS:
        calls.endKeys();
        break;
      case Message.FILES:
        this.onFiles(message.files);
        break;
      case Message.OUT_OF_MEMORY:
        this.outOfMemory = true;
        break;
      case Message.BEEP:
        playTone(message.frequency, message.milliseconds);
        break;
      case Message.EXIT:
        this.end(this.outOfMemory ? { failure: 'memory' } : { status: message.status });
        break;
      case Message.FAILED:
        this.end({ failure: this.outOfMemory ? 'memory' : message.reason, message: message.message,
          depth: message.depth, where: message.where ?? null, line: message.line ?? null });
        break;
    }
  }

  // Gives the terminal the output in the ring: all of it, or (`all` false) as much as keeps it
  // at most MOST_AHEAD ahead of its drawing, the rest when it has drawn.
  takeOutput(all) {
    while (!this.over && (all || this.ahead < MOST_AHEAD)) {
      const bytes = this.reader.take(Math.min(PIECE, all ? PIECE : MOST_AHEAD - this.ahead));
      if (bytes === null) {
        return;
      }
      this.ahead += bytes.length;
      this.discipline.calls.write(bytes, () => {
        this.ahead -= bytes.length;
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
    const { control, reply } = this.channel;
    reply.set(bytes);
    Atomics.store(control, LENGTH, bytes.length);
    Atomics.store(control, REPLY, 1);
    Atomics.notify(control, REPLY);
  }

  // Ends the program at once, wherever it is (Ctrl-C, Stop): nothing it still sends is shown.
  terminate() {
    this.end({ interrupted: true });
  }

  end(outcome) {
    if (this.over) {
      return;
    }
    this.over = true;
    this.worker.terminate();
    closeMessageBox();
    // A fault the status line tells in words is not the browser console's.
    if (outcome.message !== undefined && !TOLD_FAULTS.has(outcome.failure)) {
      console.error(`The program stopped with an error: ${outcome.message}`);
    }
    // Told once the terminal has drawn all that came before.
    this.discipline.calls.write(new Uint8Array(), () => this.onEnd(outcome));
  }
}
