// Check, under the source: the program the source pane shows (the original beside the prebuilt program, the
// editor's text, or a learner's own program) run through every dialogue of the exercise chosen
// beside the button (check-runner.js), offline, each said passed or failed, and a failure shown
// beside the dialogue, line by line, the first line that differs marked (dialogue-check.js). The
// suite's exercises have the dialogues of the suite's table (dialogues.json, which the build writes
// from it), each expecting what the exercise's prebuilt program writes for its input; a course's
// have those of its course.txt. It owns the check under way and its results.
import { show, text } from './catalogue.js';
import { runChecked, TIME_LIMIT_MS } from './check-runner.js';
import { compareOutput, typedAfterPrompts, visible } from './dialogue-check.js';
import { CompileCancelled, CompileErrors } from './edit-compile.js';
import { load } from './runs.js';
import { encode } from './source-text.js';

const decoder = new TextDecoder('windows-1251');
// The table's bytes are characters of the same numbers.
const bytesOf = (characters) => Uint8Array.from(characters, (character) => character.charCodeAt(0));
const textOf = (characters) => decoder.decode(bytesOf(characters));

// What a run through a dialogue that did not give the expected output said, by what ended it.
function failureKey(outcome) {
  if (outcome.waits) {
    return 'check.waits';
  }
  if (outcome.timedOut) {
    return 'check.timedOut';
  }
  if (outcome.failure !== undefined) {
    return 'check.stopped';
  }
  return 'check.status';
}

export class Checks {
  // The button, the exercise to check against, and the results, by their ids in index.html
  // (camel-cased); the source pane says what is shown, the compile of an edit compiles it.
  constructor(elements, { sourcePane, compiling }) {
    Object.assign(this, { elements, sourcePane, compiling });
    this.exercises = new Map(); // the exercises with dialogues, by name
    this.under = null; // the check under way: its AbortController
    this.checked = null; // the program whose results are shown
    fetch('dialogues.json')
      .then((response) => (response.ok ? response.json() : []))
      .catch(() => [])
      .then((entries) => {
        for (const entry of entries) {
          this.exercises.set(entry.program, entry);
          const option = document.createElement('option');
          option.value = entry.program;
          option.textContent = entry.program;
          elements.checkAgainst.append(option);
        }
        this.showShown(sourcePane.shown);
      });
    sourcePane.onShow((program) => this.showShown(program));
    elements.check.addEventListener('click', () => this.check());
  }

  // Check beside the program shown, against itself when it has dialogues; the results of another
  // program's check gone.
  showShown(program) {
    const { checkBar, checkAgainst, checkResults } = this.elements;
    checkBar.hidden = program === null || this.exercises.size === 0;
    if (program !== null && this.exercises.has(program.name)) {
      checkAgainst.value = program.name;
    }
    if (this.checked !== program) {
      this.under?.abort();
      checkResults.hidden = true;
    }
  }

  // The program shown, as a compiled module: the prebuilt one beside its original source, the
  // editor's text compiled (its messages shown under the editor as for a Run).
  async module(program, signal) {
    const { editor } = this.sourcePane;
    if (editor === null) {
      return load(program.name);
    }
    const run = { program, edit: { source: editor.text }, cancel: { signal } };
    return this.compiling.module(run, () => this.sourcePane.shown === program);
  }

  // The dialogues of `exercise`: [{input (bytes), output (text), typed}], the suite's with what
  // its prebuilt program writes for each.
  async dialogues(exercise, signal) {
    const entry = this.exercises.get(exercise);
    if (entry.dialogues !== undefined) {
      return entry.dialogues.map(({ input, output, typed }) => ({ input: encode(input, 'windows-1251'), output, typed }));
    }
    const input = bytesOf(entry.turns.map(({ answer }) => answer).join(''));
    const reference = await runChecked(await load(exercise), exercise, input, { signal });
    if (reference.status !== 0) {
      throw new Error(text('check.referenceFailed', { exercise }));
    }
    const output = decoder.decode(reference.output);
    const turns = entry.turns.map(({ prompt, answer }) => ({ prompt: textOf(prompt), answer: textOf(answer) }));
    return [{ input, output, typed: typedAfterPrompts(output, turns) }];
  }

  async check() {
    const program = this.sourcePane.shown;
    const exercise = this.elements.checkAgainst.value;
    if (program === null || !this.exercises.has(exercise)) {
      return;
    }
    this.under?.abort();
    const under = new AbortController();
    this.under = under;
    this.checked = program;
    const { checkResults, checkHeading, checkSummary, checkDialogues } = this.elements;
    checkResults.hidden = false;
    checkDialogues.replaceChildren();
    show(checkHeading, 'check.heading', { program: program.name, exercise });
    show(checkSummary, 'check.compiling');
    let module;
    let dialogues;
    try {
      module = await this.module(program, under.signal);
      dialogues = await this.dialogues(exercise, under.signal);
    } catch (error) {
      if (under.signal.aborted || error instanceof CompileCancelled) {
        return;
      }
      if (error instanceof CompileErrors) {
        show(checkSummary, 'check.compileErrors');
      } else {
        show(checkSummary, () => text('check.failedToStart', { problem: String(error?.message ?? error) }));
      }
      return;
    }
    let passed = 0;
    for (const [k, dialogue] of dialogues.entries()) {
      if (under.signal.aborted) {
        return;
      }
      show(checkSummary, 'check.running', { number: k + 1, count: dialogues.length });
      const outcome = await runChecked(module, program.name, dialogue.input, { signal: under.signal });
      if (outcome.cancelled) {
        return;
      }
      const compared = compareOutput(dialogue.output, decoder.decode(outcome.output), dialogue.typed);
      const ok = compared.passed && outcome.status === 0;
      passed += ok ? 1 : 0;
      checkDialogues.append(this.result(k + 1, outcome, compared, ok));
    }
    show(checkSummary, 'check.summary', { passed, count: dialogues.length });
  }

  // One dialogue's item in the results: passed, or how it failed, with the dialogue beside the
  // program's output where the output differs.
  result(number, outcome, compared, ok) {
    const item = document.createElement('li');
    item.dataset.passed = String(ok);
    const said = document.createElement('p');
    item.append(said);
    if (ok) {
      show(said, 'check.passed', { number });
      return item;
    }
    const ended = compared.passed || outcome.waits || outcome.timedOut || outcome.failure !== undefined;
    if (ended) {
      show(said, failureKey(outcome), { number, seconds: TIME_LIMIT_MS / 1000, status: outcome.status ?? '' });
    } else {
      show(said, 'check.failedAt', { number, line: compared.line });
    }
    if (!compared.passed) {
      item.append(this.sideBySide(number, compared));
    }
    return item;
  }

  // The dialogue's lines beside the program's, as a console shows them, the first that differs
  // marked.
  sideBySide(number, { expected, actual, line }) {
    const table = document.createElement('table');
    const caption = table.createCaption();
    show(caption, 'check.caption', { number });
    const head = table.createTHead().insertRow();
    for (const key of ['check.line', 'check.expected', 'check.actual']) {
      const cell = document.createElement('th');
      cell.scope = 'col';
      show(cell, key);
      head.append(cell);
    }
    const body = table.createTBody();
    for (let k = 0; k < Math.max(expected.length, actual.length); ++k) {
      const row = body.insertRow();
      const heading = document.createElement('th');
      heading.scope = 'row';
      heading.textContent = String(k + 1);
      row.append(heading);
      if (k + 1 === line) {
        row.className = 'differs';
        row.setAttribute('aria-current', 'true');
        const mark = document.createElement('span');
        mark.className = 'differs-mark';
        show(mark, 'check.differs');
        heading.append(' ', mark);
      }
      for (const lines of [expected, actual]) {
        const cell = row.insertCell();
        cell.textContent = lines[k] === undefined ? '' : visible(lines[k]);
      }
    }
    const frame = document.createElement('div');
    frame.className = 'check-table';
    frame.append(table);
    return frame;
  }
}
