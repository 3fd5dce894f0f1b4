// The console of one program run, on the page's terminal: what the program's console layer
// (console/console_web.cpp) calls, and the keys the user types.
//
// Typed text is taken in line mode, as a console takes it: characters are echoed, Backspace
// edits the line, Enter hands the line with its "\n" to the program, and a pasted text is
// taken as typed, line breaks included. Ctrl-D on an empty line is the end of the input (on a
// line with text, it hands over the text without a line break); Ctrl-C interrupts the program.
// During a pause every key is one key, taken without echo.
import { codePage, untranslated } from './codepage.js';

const ENTER = '\r';
const LINE_FEED = '\n';
const BACKSPACE = '\x7f';
const CONTROL_H = '\b';
const CONTROL_C = '\x03';
const CONTROL_D = '\x04';
const ESCAPE = '\x1b';
const TAB = '\t';

// How many cells a character takes on the terminal: 2 for the wide East Asian ones.
function cellsOf(character) {
  const code = character.codePointAt(0);
  const wide =
    (code >= 0x1100 && code <= 0x115f) ||
    (code >= 0x2e80 && code <= 0xa4cf) ||
    (code >= 0xac00 && code <= 0xd7a3) ||
    (code >= 0xf900 && code <= 0xfaff) ||
    (code >= 0xfe30 && code <= 0xfe4f) ||
    (code >= 0xff00 && code <= 0xff60) ||
    (code >= 0xffe0 && code <= 0xffe6) ||
    (code >= 0x1f300 && code <= 0x1faff) ||
    (code >= 0x20000 && code <= 0x3fffd);
  return wide ? 2 : 1;
}

// The end of the input, in the queue of what the program has still to read.
const END_OF_INPUT = 'end of input';

export class ProgramConsole {
  // `terminal` is the xterm.js terminal; `onTitle(text)` is told the window title the program
  // sets.
  constructor(terminal, { onTitle }) {
    this.terminal = terminal;
    this.onTitle = onTitle;
    this.output = untranslated();
    this.input = untranslated();
    this.line = []; // the line being typed: for each character, its bytes and its cells
    this.lineStart = 0; // the cursor's column when the line began
    this.queue = []; // lines handed over and not yet read: byte arrays, or END_OF_INPUT
    this.pendingRead = null; // {size, resolve} while the program waits for input
    this.keyMode = false;
    this.pendingKey = null; // resolve while the program waits for a key
    this.interrupted = false;
    this.ended = false;
    this.detached = false;
  }

  // What the program's console layer calls (Module.exercise).
  get calls() {
    return {
      write: (bytes) => {
        if (!this.detached) {
          this.terminal.write(this.output.decode(bytes));
        }
      },
      read: (size) => this.read(size),
      beginKeyWait: () => this.beginKeyWait(),
      readKey: () => this.readKey(),
      endKeyWait: () => {
        this.keyMode = false;
      },
      // A decoder of its own, so that no half character of the output is taken into the title.
      setTitle: (bytes) =>
        this.onTitle((codePage(this.output.number) ?? untranslated()).decode(bytes)),
      language: () => navigator.language ?? '',
      setOutputCodePage: (number) => this.setOutputCodePage(number),
      setInputCodePage: (number) => this.setInputCodePage(number),
    };
  }

  // The program has ended: keys typed from now on reach no one.
  end() {
    this.ended = true;
  }

  // Another run takes over the terminal: this program is interrupted, out of sight.
  detach() {
    this.detached = true;
    if (!this.ended) {
      this.interrupt();
    }
    this.ended = true;
  }

  // A text from the terminal: keys typed, or a pasted text.
  type(data) {
    if (this.ended) {
      return;
    }
    if (data === CONTROL_C) {
      this.interrupt();
      return;
    }
    if (this.keyMode) {
      // One key, however many bytes it sends; a paste is one key too, the rest of it dropped.
      if (this.pendingKey !== null) {
        const resolve = this.pendingKey;
        this.pendingKey = null;
        resolve(true);
      }
      return;
    }
    if (data.startsWith(ESCAPE)) {
      // A key that sends an escape sequence (an arrow, a function key) does not edit a line.
      return;
    }
    let echo = '';
    for (const character of data) {
      if (character === CONTROL_C) {
        this.terminal.write(echo);
        this.interrupt();
        return;
      }
      echo += this.takeCharacter(character);
    }
    this.terminal.write(echo);
    this.serveRead();
  }

  // Line mode: one character typed; returns what the terminal echoes.
  takeCharacter(character) {
    if (character === ENTER || character === LINE_FEED) {
      this.handOver(LINE_FEED);
      return '\r\n';
    }
    if (character === BACKSPACE || character === CONTROL_H) {
      const last = this.line.pop();
      return last === undefined ? '' : '\b \b'.repeat(last.cells);
    }
    if (character === CONTROL_D) {
      if (this.line.length === 0) {
        this.queue.push(END_OF_INPUT);
      } else {
        this.handOver('');
      }
      return '';
    }
    if (character === TAB) {
      // A tab is part of the line; on the screen it reaches the next multiple of 8 columns.
      const column = this.lineColumn();
      const cells = Math.max(1, Math.min(8 - (column % 8), this.terminal.cols - column - 1));
      this.line.push({ bytes: Uint8Array.of(0x09), cells });
      return ' '.repeat(cells);
    }
    const code = character.codePointAt(0);
    if (code < 0x20 || code === 0x7f || (code >= 0x80 && code < 0xa0)) {
      // Other control characters do not edit a line.
      return '';
    }
    // Echoed as typed, as a console shows it, though the program may get "?" for it.
    if (this.line.length === 0) {
      this.lineStart = this.terminal.buffer.active.cursorX;
    }
    const cells = cellsOf(character);
    this.line.push({ bytes: this.input.encode(character), cells });
    return character;
  }

  // The column the next typed character goes to, on the last row of the line.
  lineColumn() {
    if (this.line.length === 0) {
      this.lineStart = this.terminal.buffer.active.cursorX;
    }
    const used = this.line.reduce((sum, typed) => sum + typed.cells, 0);
    return (this.lineStart + used) % this.terminal.cols;
  }

  handOver(ending) {
    const total = this.line.reduce((sum, typed) => sum + typed.bytes.length, 0) + ending.length;
    const bytes = new Uint8Array(total);
    let at = 0;
    for (const typed of this.line) {
      bytes.set(typed.bytes, at);
      at += typed.bytes.length;
    }
    if (ending !== '') {
      bytes[at] = ending.charCodeAt(0);
    }
    this.line = [];
    this.queue.push(bytes);
  }

  interrupt() {
    if (!this.detached) {
      this.terminal.write('^C');
    }
    this.interrupted = true;
    this.line = [];
    this.queue = [];
    this.serveRead();
    if (this.pendingKey !== null) {
      const resolve = this.pendingKey;
      this.pendingKey = null;
      resolve(false);
    }
  }

  // The program reads at most `size` bytes: a Uint8Array (empty at the end of the input), or
  // null when it has been interrupted.
  read(size) {
    return new Promise((resolve) => {
      this.pendingRead = { size, resolve };
      this.serveRead();
    });
  }

  serveRead() {
    if (this.pendingRead === null) {
      return;
    }
    const { size, resolve } = this.pendingRead;
    if (this.interrupted) {
      this.pendingRead = null;
      resolve(null);
      return;
    }
    if (this.queue.length === 0) {
      return;
    }
    this.pendingRead = null;
    const next = this.queue[0];
    if (next === END_OF_INPUT) {
      // Once ended, the input stays ended, as a closed standard input does.
      resolve(new Uint8Array(0));
    } else if (next.length <= size) {
      this.queue.shift();
      resolve(next);
    } else {
      this.queue[0] = next.subarray(size);
      resolve(next.subarray(0, size));
    }
  }

  // From the pause's start on, keys are taken one at a time, and what was typed before and not
  // read is dropped.
  beginKeyWait() {
    this.keyMode = true;
    this.line = [];
    this.queue = this.queue.filter((item) => item === END_OF_INPUT);
  }

  // True for a key, false for an interrupt.
  readKey() {
    if (this.interrupted) {
      return Promise.resolve(false);
    }
    return new Promise((resolve) => {
      this.pendingKey = resolve;
    });
  }

  // False, and the code page unchanged, where the browser does not know it.
  setOutputCodePage(number) {
    const page = codePage(number);
    if (page === null) {
      return false;
    }
    this.output = page;
    return true;
  }

  setInputCodePage(number) {
    const page = codePage(number);
    if (page === null) {
      return false;
    }
    this.input = page;
    return true;
  }
}
