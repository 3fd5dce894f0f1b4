// Stepping through a program on the page: the source a line to a row, the current line marked,
// a breakpoint set or cleared by a click on a line's number; the call stack and a table of the
// variables in scope beside it; and the controls, Next (F10), Into (F11), Out (Shift-F11),
// Continue (F8) and Stop. The program (built for stepping: stepping.h) decides where it stops
// and reports there; this view shows the report and answers with the next command and the
// breakpoints.
import { show, text } from './catalogue.js';
import { replyOf, reportOf, summary } from './stepping-report.js';

// The controls, each with the keys of its name and its title.
const CONTROLS = {
  next: ['step.next', 'step.nextTitle'],
  into: ['step.into', 'step.intoTitle'],
  out: ['step.out', 'step.outTitle'],
  run: ['step.run', 'step.runTitle'],
  stop: ['step.stop', 'step.stopTitle'],
};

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

// The lines of `html` (highlight.js's, of a whole source), each with the spans open at its start
// opened again and those open at its end closed, so that a comment or a string over lines keeps
// its colour in each.
function htmlLines(html) {
  const lines = [];
  const open = [];
  let line = '';
  for (const [piece] of html.matchAll(/<span[^>]*>|<\/span>|\n|[^<\n]+/g)) {
    if (piece === '\n') {
      lines.push(line + '</span>'.repeat(open.length));
      line = open.join('');
    } else {
      if (piece.startsWith('<span')) {
        open.push(piece);
      } else if (piece === '</span>') {
        open.pop();
      }
      line += piece;
    }
  }
  lines.push(line);
  return lines;
}

// One column (a phone, a tablet), as style.css and layout.js have it: the view is above the
// terminal, and the page is scrolled to it at each stop, so that both are on the screen.
const ONE_COLUMN = window.matchMedia('(max-width: 84.99rem)');

const element = (tag, properties = {}, children = []) => {
  const made = Object.assign(document.createElement(tag), properties);
  made.append(...children);
  return made;
};

export class SteppingView {
  // The view of a stepped run of `text` (the source, as shown) in `pane` before `before`, for a
  // build whose `steps` are {lines, functions}, compiled in `encoding`; `highlight(text)` is its
  // HTML highlighted as the source pane has it; `onInterrupt()` (the view's Stop) ends the run.
  constructor(pane, before, { text, steps, encoding = 'utf-8', highlight = null, onInterrupt }) {
    this.onInterrupt = onInterrupt;
    this.encoding = encoding;
    this.breakpoints = new Set();
    this.stoppable = new Set(steps.lines);
    this.lines = text.replace(/\r\n?/g, '\n').split('\n');
    if (this.lines.at(-1) === '') {
      this.lines.pop();
    }
    this.previous = new Map(); // the values at the last stop, by call and name
    this.before = new Map(); // those at the stop before it
    this.again = false; // the next report is the same stop's, with more of its values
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
    const marked = highlight === null ? null : htmlLines(highlight(this.lines.join('\n')));
    this.rows = this.lines.map((line, k) => {
      const number = k + 1;
      const mark = element('button', { type: 'button', className: 'line-number', textContent: String(number),
        disabled: !this.stoppable.has(number) });
      show(mark, 'step.breakpoint', { line: number }, 'aria-label');
      mark.setAttribute('aria-pressed', 'false');
      mark.addEventListener('click', () => this.toggle(number, mark));
      const code = element('code');
      if (marked === null) {
        code.textContent = line;
      } else {
        code.innerHTML = marked[k];
      }
      const row = element('li', {}, [mark, code]);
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
    // After the layout that resized it, so that the scroll is no change inside the observer's
    // own round (WebKit then reports a loop of it).
    this.resized = new ResizeObserver(() => requestAnimationFrame(() => this.centre()));
    this.resized.observe(this.source);
  }

  // The current line in the middle of the source's own box, with its neighbours; in one column
  // the page scrolled to the view, with the terminal below it. Again when the box changes its
  // size (another layout).
  centre() {
    const row = this.rows[this.line - 1];
    if (row !== undefined && row.hasAttribute('aria-current')) {
      this.source.scrollTop = row.offsetTop - (this.source.clientHeight - row.offsetHeight) / 2;
      if (ONE_COLUMN.matches) {
        window.scrollBy(0, this.view.getBoundingClientRect().top);
      }
    }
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
    const report = reportOf(bytes, this.encoding);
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
      this.centre();
    }
    show(this.said, 'step.atLine', { line: report.line, text: (this.lines[report.line - 1] ?? '').trim() });
    this.stack.replaceChildren(...report.stack.map(({ name, line }) =>
      element('li', { textContent: `${name}: ${line}` })));
    // A value is marked changed when it differs from the one at the last stop, in the same call
    // (the same stop shown again with more of its values is no new stop).
    const call = report.stack.map(({ name }) => name).join(' ');
    const values = new Map();
    const previous = this.again ? this.before : this.previous;
    this.again = false;
    const body = this.table.tBodies[0];
    body.replaceChildren(...report.variables.map(({ name, value }) => {
      const key = `${call} ${name}`;
      const compared = JSON.stringify(value ?? null);
      values.set(key, compared);
      const changed = previous.has(key) && previous.get(key) !== compared;
      const cell = element('td', {}, [this.valueElement(value, 0)]);
      if (changed) {
        const mark = element('span', { className: 'changed' });
        show(mark, 'step.changed');
        cell.append(' ', mark);
      }
      const tableRow = element('tr', {}, [element('th', { scope: 'row', textContent: name }), cell]);
      tableRow.dataset.changed = String(changed);
      return tableRow;
    }));
    this.before = previous;
    this.previous = values;
    for (const command of ['next', 'into', 'out', 'run']) {
      this.buttons[command].disabled = false;
    }
  }

  // A value: its text; or one with members or elements, on one line (summary()) and, unfolded,
  // an item a row, nested: folded past the first level, with "Show more" where the program
  // showed the first elements only.
  valueElement(value, level) {
    if (value === null || value === undefined) {
      const cell = element('span', { className: 'not-shown' });
      show(cell, 'step.notShown');
      return cell;
    }
    if (typeof value === 'string') {
      return element('span', { textContent: value });
    }
    const line = element('summary', {}, [element('span', { className: 'line', textContent: summary(value) })]);
    if (value.size !== undefined) {
      const size = element('span', { className: 'size' });
      show(size, 'step.size', { size: value.size });
      line.prepend(size, ' ');
    }
    const items = element('ul', {}, value.items.map((item) => element('li', {}, [
      element('span', { className: 'item-name',
        textContent: 'key' in item ? `[${summary(item.key)}]` : item.name }), ' = ',
      this.valueElement(item.value, level + 1)])));
    if (value.more || (value.size !== undefined && value.size > value.items.length)) {
      const more = element('button', { type: 'button', className: 'more' });
      show(more, 'step.more');
      more.addEventListener('click', () => this.command('more'));
      items.append(element('li', {}, [more]));
    }
    return element('details', { open: level === 0 }, [line, items]);
  }

  // Sends `command` (the program waits at a stop).
  command(command) {
    if (this.waiting === null || this.over) {
      return;
    }
    const resolve = this.waiting;
    this.waiting = null;
    this.again = command === 'more';
    this.running();
    resolve(replyOf(command, this.breakpoints));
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

  // The run is over: the view stays, saying so, without its controls, until close().
  end() {
    if (!this.over) {
      show(this.said, 'step.over');
    }
    this.over = true;
    this.view.dataset.over = 'true';
    this.waiting = null;
    this.running();
    this.buttons.stop.disabled = true;
    window.removeEventListener('keydown', this.onKey, true);
  }

  close() {
    this.end();
    this.resized.disconnect();
    this.view.remove();
  }
}
