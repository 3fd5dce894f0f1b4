// Stepping through a program on the page: the source a line to a row, the current line marked,
// a breakpoint set or cleared by a click on a line's number; the call stack and a table of the
// variables in scope beside it; and the controls, Next (F10), Into (F11), Out (Shift-F11),
// Continue (F8) and Stop. The program (built for stepping: stepping.h) decides where it stops
// and reports there; this view shows the report and answers with the next command and the
// breakpoints.
import { show, text } from './catalogue.js';

// The controls, each with the keys of its name and its title.
const CONTROLS = {
  next: ['step.next', 'step.nextTitle'],
  into: ['step.into', 'step.intoTitle'],
  out: ['step.out', 'step.outTitle'],
  run: ['step.run', 'step.runTitle'],
  stop: ['step.stop', 'step.stopTitle'],
};

// The commands, as the program takes them (stepping.h).
const COMMANDS = { into: 0, next: 1, out: 2, run: 3 };
// The keys of the commands, as a debugger has them.
function commandOf(event) {
  if (event.altKey || event.ctrlKey || event.metaKey) {
    return null;
  }
  switch (event.key) {
    case 'F10':
      return event.shiftKey ? null : 'next';
    case 'F11':
      return event.shiftKey ? 'out' : 'into';
    case 'F8':
      return event.shiftKey ? null : 'run';
    default:
      return null;
  }
}

// A report's text: the program's strings are UTF-8, or Windows-1251 (a program of one's own, as
// its compiler got it).
const utf8 = new TextDecoder('utf-8', { fatal: true });
const windows1251 = new TextDecoder('windows-1251');
function textOf(bytes) {
  try {
    return utf8.decode(bytes);
  } catch {
    return windows1251.decode(bytes);
  }
}

const element = (tag, properties = {}, children = []) => {
  const made = Object.assign(document.createElement(tag), properties);
  made.append(...children);
  return made;
};

export class SteppingView {
  // The view of a stepped run of `text` (the source, as shown) in `pane` before `before`, for a
  // build whose `steps` are {lines, functions}; `onInterrupt()` (the view's Stop) ends the run.
  constructor(pane, before, { text, steps, onInterrupt }) {
    this.onInterrupt = onInterrupt;
    this.breakpoints = new Set();
    this.stoppable = new Set(steps.lines);
    this.lines = text.replace(/\r\n?/g, '\n').split('\n');
    if (this.lines.at(-1) === '') {
      this.lines.pop();
    }
    this.previous = new Map(); // the values at the last stop, by call and name
    this.waiting = null; // the answer to the stop the program waits at
    this.over = false;

    const buttons = {};
    const bar = element('div', { id: 'step-controls' });
    bar.setAttribute('role', 'toolbar');
    show(bar, 'step.controls', {}, 'aria-label');
    for (const [command, [name, title]] of Object.entries(CONTROLS)) {
      const button = element('button', { type: 'button', id: `step-${command}`, disabled: true });
      show(button, name);
      show(button, title, {}, 'title');
      button.addEventListener('click', () => (command === 'stop' ? this.interrupt() : this.command(command)));
      buttons[command] = button;
      bar.append(button);
    }
    buttons.stop.disabled = false;
    this.buttons = buttons;
    this.said = element('p', { id: 'step-line' });
    this.said.setAttribute('aria-live', 'polite');
    this.source = element('ol', { id: 'step-source' });
    show(this.source, 'step.source', {}, 'aria-label');
    this.rows = this.lines.map((line, k) => {
      const number = k + 1;
      const mark = element('button', { type: 'button', className: 'line-number', textContent: String(number),
        disabled: !this.stoppable.has(number) });
      show(mark, 'step.breakpoint', { line: number }, 'aria-label');
      mark.setAttribute('aria-pressed', 'false');
      mark.addEventListener('click', () => this.toggle(number, mark));
      const row = element('li', {}, [mark, element('code', { textContent: line })]);
      row.dataset.line = String(number);
      return row;
    });
    this.source.append(...this.rows);
    this.stack = element('ol', { id: 'step-stack' });
    const shown = (tag, key, properties = {}) => {
      const made = element(tag, properties);
      show(made, key);
      return made;
    };
    this.table = element('table', { id: 'step-variables' }, [
      shown('caption', 'step.variables'),
      element('thead', {}, [element('tr', {}, [shown('th', 'step.name', { scope: 'col' }),
        shown('th', 'step.value', { scope: 'col' })])]),
      element('tbody'),
    ]);
    const side = element('div', { id: 'step-side' }, [
      shown('h3', 'step.stack', { id: 'step-stack-heading' }), this.stack, this.table]);
    this.stack.setAttribute('aria-labelledby', 'step-stack-heading');
    this.view = element('div', { id: 'stepping' }, [bar, this.said,
      element('div', { id: 'step-view' }, [this.source, side])]);
    pane.insertBefore(this.view, before);

    // The keys of the controls, wherever the focus is (the terminal's too), while this view is
    // on the page: not the browser's own (F11 is full screen).
    this.onKey = (event) => {
      const command = commandOf(event);
      if (command === null) {
        return;
      }
      event.preventDefault();
      event.stopPropagation();
      if (!event.repeat || this.waiting !== null) {
        this.command(command);
      }
    };
    window.addEventListener('keydown', this.onKey, true);
  }

  toggle(line, mark) {
    if (this.breakpoints.has(line)) {
      this.breakpoints.delete(line);
    } else {
      this.breakpoints.add(line);
    }
    mark.setAttribute('aria-pressed', String(this.breakpoints.has(line)));
    mark.parentElement.classList.toggle('breakpoint', this.breakpoints.has(line));
  }

  // The run ends at once (Stop, or the editor opened in the view's place).
  interrupt() {
    this.onInterrupt();
  }

  // The program is at a step: its report (bytes) shown; the promise of the reply, once a command
  // is given.
  atStep(bytes) {
    const report = JSON.parse(textOf(bytes));
    this.show(report);
    return new Promise((resolve) => {
      this.waiting = resolve;
    });
  }

  show(report) {
    this.line = report.line;
    for (const row of this.source.querySelectorAll('[aria-current]')) {
      row.removeAttribute('aria-current');
    }
    const row = this.rows[report.line - 1];
    if (row !== undefined) {
      row.setAttribute('aria-current', 'step');
      row.scrollIntoView({ block: 'nearest' });
    }
    show(this.said, 'step.atLine', { line: report.line, text: (this.lines[report.line - 1] ?? '').trim() });
    this.stack.replaceChildren(...report.stack.map(({ name, line }) =>
      element('li', { textContent: `${name}: ${line}` })));
    // A value is marked changed when it differs from the one at the last stop, in the same call.
    const call = report.stack.map(({ name }) => name).join(' ');
    const values = new Map();
    const body = this.table.tBodies[0];
    body.replaceChildren(...report.variables.map(({ name, value }) => {
      const key = `${call} ${name}`;
      values.set(key, value);
      const changed = this.previous.has(key) && this.previous.get(key) !== value;
      const cell = element('td', { textContent: value ?? '' });
      if (value === null || value === undefined) {
        show(cell, 'step.notShown');
      }
      if (changed) {
        const mark = element('span', { className: 'changed' });
        show(mark, 'step.changed');
        cell.append(' ', mark);
      }
      const tableRow = element('tr', {}, [element('th', { scope: 'row', textContent: name }), cell]);
      tableRow.dataset.changed = String(changed);
      return tableRow;
    }));
    this.previous = values;
    for (const command of ['next', 'into', 'out', 'run']) {
      this.buttons[command].disabled = false;
    }
  }

  // Sends `command` (the program waits at a stop): the reply is the command's byte, then a flag
  // for each line from line 0, 1 for a breakpoint.
  command(command) {
    if (this.waiting === null || this.over) {
      return;
    }
    const reply = new Uint8Array(2 + Math.max(0, ...this.breakpoints));
    reply[0] = COMMANDS[command];
    for (const line of this.breakpoints) {
      reply[1 + line] = 1;
    }
    const resolve = this.waiting;
    this.waiting = null;
    this.running();
    resolve(reply);
  }

  // The program runs on: no line is current, and the commands wait for the next stop.
  running() {
    for (const row of this.source.querySelectorAll('[aria-current]')) {
      row.removeAttribute('aria-current');
    }
    for (const command of ['next', 'into', 'out', 'run']) {
      this.buttons[command].disabled = true;
    }
  }

  // The run is over: the view stays, without its controls, until close().
  end() {
    this.over = true;
    this.waiting = null;
    this.running();
    this.buttons.stop.disabled = true;
    window.removeEventListener('keydown', this.onKey, true);
  }

  close() {
    this.end();
    this.view.remove();
  }
}
