// The page: the list of exercises, the chosen one running in the terminal, its source beside.
// Each program is its own WebAssembly module (programs/NAME.wasm, for WASI), run afresh in a
// worker of its own for every run (runner.js). The source can be edited (Edit): Run compiles the
// edited text in the page (compiler.js, compiler-worker.js) and runs it as the prebuilt program
// runs; the edited text is kept in the browser's local storage until Reset, or until it is the
// original again. What runs is what the source pane shows: the prebuilt program beside the
// original source (a kept edit one click away), the edited one beside the editor.
import { Terminal } from './vendor/xterm.mjs';
import hljs from './vendor/highlight.js';
import cpp from './vendor/highlight-cpp.js';
import { LineDiscipline } from './line-discipline.js';
import { ProgramRun, warmUp } from './runner.js';
import { CompileCancelled, Compiler } from './compiler.js';
import { diagnosticsOf } from './diagnostics.js';
import { loadEditor, SourceEditor } from './source-editor.js';
import { Layout } from './layout.js';

hljs.registerLanguage('cpp', cpp);

// Runs `task` when the page has nothing else to do (or soon, where the browser cannot tell).
const whenIdle = (task) =>
  (window.requestIdleCallback === undefined ? setTimeout(task, 50) : requestIdleCallback(task, { timeout: 500 }));

const PAGE_TITLE = document.title;
// How long after an exercise is chosen its source is highlighted, in milliseconds: the program
// gets to its first prompt in less.
const HIGHLIGHT_AFTER_MS = 250;

const list = document.getElementById('programs');
const chosen = document.getElementById('chosen');
const heading = document.getElementById('heading');
const status = document.getElementById('status');
const statusText = document.getElementById('status-text');
const again = document.getElementById('again');
const stopButton = document.getElementById('stop');
const retry = document.getElementById('retry');
const another = document.getElementById('another');
const code = document.getElementById('code');
const sourceError = document.getElementById('source-error');
const sourceErrorText = document.getElementById('source-error-text');
const sourceRetry = document.getElementById('source-retry');
const keptNotice = document.getElementById('kept-edit');
const openEditButton = document.getElementById('open-edit');
const sourceHeading = document.getElementById('source-heading');
const highlighted = document.getElementById('highlighted');
const editorPane = document.getElementById('editor');
const problems = document.getElementById('problems');
const compilerStatus = document.getElementById('compiler-status');
const editButton = document.getElementById('edit');
const runButton = document.getElementById('run-edited');
const resetButton = document.getElementById('reset');
const transcriptBar = document.getElementById('transcript');
const copyButton = document.getElementById('copy-transcript');
const saveButton = document.getElementById('save-transcript');

// Grey on black, as a console shows it; the bright colours are the console's own.
const terminal = new Terminal({
  cols: 80,
  rows: 25,
  convertEol: true,
  // Every line the program writes is in the accessibility tree, and read out as it comes.
  screenReaderMode: true,
  scrollback: 10000,
  fontFamily: 'ui-monospace, "DejaVu Sans Mono", monospace',
  fontSize: 15,
  theme: {
    background: '#0c0c0c',
    foreground: '#cccccc',
    cursor: '#cccccc',
    brightYellow: '#f9f1a5',
    brightWhite: '#f2f2f2',
  },
});
// The terminal is drawn when the page is idle after its start, or at the first exercise chosen
// if that comes first: until then its room is kept (layout.js), and the page is ready sooner.
// Until an exercise is chosen it is inert: no key goes to it, nor does a screen reader read it.
const terminalBox = document.getElementById('terminal');
terminalBox.inert = true;
function drawTerminal() {
  if (terminal.element === undefined) {
    terminal.open(terminalBox);
    forwardSoftKeyboardText(terminal);
    letFocusLeaveTerminal(terminal);
    layout.apply();
  }
}
function openTerminal() {
  drawTerminal();
  terminalBox.inert = false;
}
const layout = new Layout(terminal, {
  main: document.querySelector('main'),
  nav: document.querySelector('nav'),
  exercises: document.getElementById('exercises'),
  run: document.getElementById('run'),
  terminal: document.getElementById('terminal'),
  source: document.getElementById('source'),
  code,
});

let current = null; // the run on the terminal (a Run)

// Each program's compiled WebAssembly, fetched once. A load that failed is forgotten, so that
// the next start fetches it afresh.
const loaded = new Map();
function load(name) {
  if (!loaded.has(name)) {
    const module = WebAssembly.compileStreaming(fetch(`programs/${name}.wasm`));
    module.catch(() => {
      if (loaded.get(name) === module) {
        loaded.delete(name);
      }
    });
    loaded.set(name, module);
  }
  return loaded.get(name);
}

terminal.onData((data) => current?.discipline.type(data));

// A phone's keyboard often inserts its text into the terminal's textarea with no key of its own
// (an input event, "insertText"), which the terminal drops when it serves a screen reader: such
// text is handed on here. What came with a key, or out of a composition (the terminal takes
// that at its end, with whatever was inserted until the next task), is the terminal's own.
function forwardSoftKeyboardText(terminal) {
  const textarea = terminal.textarea;
  let keyDown = false;
  let composing = false;
  textarea.addEventListener('keydown', () => {
    keyDown = true;
  });
  // The terminal measures what a key of an input method (229) inserts against an empty textarea,
  // as it keeps it without a screen reader: emptied before the terminal sees the key, lest the
  // text inserted be taken twice (WebKit ends such a key's text with a composition that never
  // began).
  textarea.parentElement.addEventListener('keydown', (event) => {
    if (event.target === textarea && event.keyCode === 229 && !composing) {
      textarea.value = '';
    }
  }, true);
  // A key's up may come to another element, when the key took the focus away.
  for (const type of ['keyup', 'blur']) {
    textarea.addEventListener(type, () => {
      keyDown = false;
    });
  }
  textarea.addEventListener('compositionstart', () => {
    composing = true;
  });
  textarea.addEventListener('compositionend', () => {
    setTimeout(() => {
      composing = false;
    }, 0);
  });
  const keys = { insertText: null, insertLineBreak: '\r', insertParagraph: '\r', deleteContentBackward: '\x7f' };
  textarea.addEventListener('input', (event) => {
    if (keyDown || composing || event.isComposing || !(event.inputType in keys)) {
      return;
    }
    const data = keys[event.inputType] ?? event.data;
    if (data) {
      terminal.input(data, true);
    }
  });
}

// Tab is typed into the program, as in a console: Shift-Tab, or Escape and then Tab, takes the
// focus out of the terminal instead, backwards or forwards.
function letFocusLeaveTerminal(terminal) {
  let afterEscape = false;
  terminal.attachCustomKeyEventHandler((event) => {
    if (event.type !== 'keydown' || ['Shift', 'Control', 'Alt', 'Meta'].includes(event.key)) {
      return true;
    }
    const leaving = event.key === 'Tab' && (afterEscape || event.shiftKey);
    afterEscape = event.key === 'Escape';
    return !leaving;
  });
  terminal.textarea.setAttribute('aria-label', 'Terminal: type here; Escape and then Tab leaves it');
}

// The learner's edits, kept in the browser's local storage by exercise. Storage that the browser
// refuses (a private window, a full disk) keeps nothing, and the page goes on without.
const keptKey = (program) => `edited-source:${program.name}`;
const kept = {
  get: (program) => {
    try {
      return localStorage.getItem(keptKey(program));
    } catch {
      return null;
    }
  },
  set: (program, text) => {
    try {
      localStorage.setItem(keptKey(program), text);
    } catch {
      // Not kept: the edit lasts as long as the page.
    }
  },
  remove: (program) => {
    try {
      localStorage.removeItem(keptKey(program));
    } catch {
      // Nothing was kept.
    }
  },
};
const fileOf = (program) => program.source.slice(program.source.lastIndexOf('/') + 1);

// The states of a run. It starts loading its program (or compiling the edited one), then runs,
// waiting now and then for a line or a key, and ends in one of the final states; or another run
// takes the terminal from it ('replaced'), and nothing of it is shown from then on.
const LIVE = new Set(['loading', 'compiling', 'running', 'reading', 'paused', 'key']);
const OVER = new Set(['ended', 'interrupted', 'failed']);

function showStatus(state, text, number = 0) {
  status.dataset.state = state;
  status.dataset.run = String(number);
  statusText.textContent = text;
  again.hidden = !OVER.has(state);
  retry.hidden = state !== 'load-error';
  another.hidden = !OVER.has(state) && state !== 'load-error';
  stopButton.hidden = !LIVE.has(state);
}

// What a run says in each state: its program's name, and whether it is the edited one.
function describe(run, state, detail) {
  const name = run.program.name;
  // A program's name is as the list writes it, at the start of a sentence too.
  const who = run.edit === null ? name : `the edited ${name}`;
  const Who = run.edit === null ? name : `The edited ${name}`;
  switch (state) {
    case 'loading':
      return `Loading ${who}…`;
    case 'compiling':
      return `Compiling ${who}…`;
    case 'running':
      return `${Who} is running.`;
    case 'reading':
      return `${Who} is waiting for a line: type it into the terminal, then Enter.`;
    case 'paused':
      return `${Who} is paused: press a key in the terminal.`;
    case 'key':
      return `${Who} is waiting for a key: press one in the terminal.`;
    case 'ended':
      return detail === 0 ? `${name} has ended.` : `${name} has ended with status ${detail}.`;
    case 'interrupted':
      return detail === 'Stop' ? `${name} was stopped (Stop).` : `${name} was interrupted (Ctrl-C).`;
    case 'failed':
      return {
        memory: `${name} ran out of memory.`,
        stack: `${name} ran out of stack: its calls went too deep.`,
      }[detail] ?? `${name} stopped abnormally, with an error (a trap; see the browser's console).`;
    case 'load-error':
      return `${name} could not be loaded (${detail}).`;
    case 'compile-error':
      return `${Who} did not compile: the compiler's messages are below its source.`;
    case 'cancelled':
      return `The compile of ${who} was cancelled (${detail}).`;
  }
  throw new Error(`no such state: ${state}`);
}

let runs = 0;

// One run of a program on the terminal, from its start to its end: its state, its line
// discipline, and once started its program's worker (a ProgramRun).
class Run {
  // `edit` is null for the prebuilt program, else {source, module}: the edited text, and a
  // promise of it compiled (the compiler compiles the text when there is none yet).
  constructor(program, edit) {
    this.program = program;
    this.edit = edit;
    this.number = ++runs;
    this.state = null;
    this.execution = null;
    this.cancel = new AbortController(); // cancels the compile of the edit
    this.stoppedBy = 'Ctrl-C'; // what interrupted it: Ctrl-C or Stop
    this.titled = false; // the terminal has drawn this run's start: a title set from now on is its
    this.discipline = new LineDiscipline(terminal, { onInterrupt: () => this.interrupt('Ctrl-C') });
  }

  get over() {
    return this.state !== null && !LIVE.has(this.state);
  }

  // Moves on to `state` (nothing once over) and says so, while the run is on the terminal.
  enter(state, detail) {
    if (this.over) {
      return;
    }
    this.state = state;
    if (!LIVE.has(state)) {
      this.discipline.close();
      this.cancel.abort();
    }
    if (current === this) {
      showStatus(state, describe(this, state, detail), this.number);
      if (state === 'load-error') {
        retry.focus();
      }
    }
  }

  // Ctrl-C, or Stop: a compile is cancelled, a program ended at once, wherever it is.
  interrupt(how) {
    if (this.state === 'compiling') {
      compilerStatus.textContent = 'The compile was cancelled.';
      this.enter('cancelled', how);
    } else if (this.execution !== null) {
      this.stoppedBy = how;
      this.execution.stop();
    } else {
      this.enter('interrupted', how);
    }
  }

  // Another run takes the terminal: this one ends out of sight.
  replace() {
    if (!this.over) {
      this.state = 'replaced';
      this.discipline.close();
      this.cancel.abort();
    }
    this.execution?.stop();
  }

  // The program has ended (runner.js says how), and everything it wrote is on the screen.
  ended({ status: exitStatus, interrupted, failure, message }) {
    if (interrupted) {
      this.enter('interrupted', this.stoppedBy);
    } else if (failure === 'load') {
      this.enter('load-error', message);
    } else if (failure !== undefined) {
      this.enter('failed', failure);
    } else {
      this.enter('ended', exitStatus);
    }
  }
}

// The source pane: the program's source, highlighted, or (Edit, or a kept edit opened) the
// editor.
let shown = null; // the program whose source is shown
let sourceFailed = false; // its source could not be fetched
let editor = null;
const originals = new Map();

// The kept edit of `program`, or null: an edit that is the original again is none.
function keptEdit(program) {
  const text = kept.get(program);
  return text === null || text === originals.get(program.name) ? null : text;
}

const compiler = new Compiler({
  onProgress: (text) => {
    compilerStatus.textContent = text;
    compilerStatus.hidden = editor === null;
  },
});

// The buttons of the source pane, as the source shown has them: Edit, or a kept edit to open,
// beside the highlighted source; Run and Reset beside the editor.
function showSourceButtons() {
  const loaded = shown !== null && originals.has(shown.name);
  const withEdit = loaded && editor === null && keptEdit(shown) !== null;
  editButton.hidden = !loaded || editor !== null || withEdit;
  keptNotice.hidden = !withEdit;
  runButton.hidden = editor === null;
  resetButton.hidden = editor === null;
  compilerStatus.hidden = editor === null || compilerStatus.textContent === '';
}

function closeEditor() {
  editor?.destroy();
  editor = null;
  editorPane.hidden = true;
  highlighted.hidden = false;
  showProblems(null, '');
  showSourceButtons();
}

// The compiler's messages below the editor (`kind` 'errors', or the 'warnings' of a compile that
// succeeded), marked in it; none for an empty text. As text: a message may hold "<".
function showProblems(run, text, kind = 'errors') {
  problems.textContent = text;
  problems.hidden = text === '';
  problems.dataset.kind = kind;
  if (editor !== null) {
    editor.mark(run === null ? [] : diagnosticsOf(text, fileOf(run.program), editor.doc));
  }
}

// The editor's code (CodeMirror, half a megabyte) comes with the first editor opened, not with
// the page.
async function openEditor(program, text) {
  closeEditor();
  editButton.disabled = true;
  openEditButton.disabled = true;
  // The learner edits: the compiler comes, and gets ready, meanwhile; asked for once the editor
  // is loaded, so that the editor does not wait behind its 105 MB and the compile of its 75 MB
  // module, which take every processor the browser has.
  try {
    await loadEditor();
  } finally {
    editButton.disabled = false;
    openEditButton.disabled = false;
    compiler.warm();
  }
  if (shown !== program) {
    return false;
  }
  closeEditor();
  editor = new SourceEditor(editorPane, text, {
    label: `The source of ${program.name}, ${program.source}`,
    onChange: (edited) => (edited === originals.get(program.name) ? kept.remove(program) : kept.set(program, edited)),
    onRun: () => runEdited(),
  });
  highlighted.hidden = true;
  editorPane.hidden = false;
  showSourceButtons();
  return true;
}

async function showSource(program) {
  if (shown === program && !sourceFailed) {
    return;
  }
  shown = program;
  sourceFailed = false;
  sourceHeading.textContent = program.source;
  code.textContent = '';
  sourceError.hidden = true;
  closeEditor();
  if (!originals.has(program.name)) {
    let text;
    try {
      const response = await fetch(`source/${program.source}`);
      if (!response.ok) {
        throw new Error(`${response.status} ${response.statusText}`.trim());
      }
      text = await response.text();
    } catch (error) {
      if (shown === program) {
        sourceFailed = true;
        sourceErrorText.textContent = `The source of ${program.name} could not be loaded (${error?.message ?? error}).`;
        sourceError.hidden = false;
      }
      return;
    }
    originals.set(program.name, text);
  }
  if (shown !== program) {
    return;
  }
  // The text at once, highlighted a moment later when the page is idle: the program chosen
  // with it gets to its first prompt first.
  const text = originals.get(program.name);
  code.textContent = text;
  showSourceButtons();
  setTimeout(() => whenIdle(() => {
    if (shown === program && code.textContent === text) {
      code.innerHTML = hljs.highlight(text, { language: 'cpp' }).value;
    }
  }), HIGHLIGHT_AFTER_MS);
}

sourceRetry.addEventListener('click', () => {
  if (shown !== null) {
    showSource(shown);
  }
});

editButton.addEventListener('click', () => {
  if (shown !== null && originals.has(shown.name)) {
    openEditor(shown, originals.get(shown.name)).then((opened) => opened && editor.focus());
  }
});

// A kept edit, opened: the editor shows it, and it runs, so that what runs is what is shown.
openEditButton.addEventListener('click', () => {
  const program = shown;
  const text = program === null ? null : keptEdit(program);
  if (text !== null) {
    openEditor(program, text).then((opened) => opened && runEdited());
  }
});

// The compiler's messages, when an edited source did not compile.
class CompileErrors extends Error {}

// The edited source of `run`, compiled, as a module: the compiler's warnings shown, its errors
// thrown as CompileErrors.
async function compileEdit(run) {
  showProblems(null, '');
  if (compiler.ready) {
    compilerStatus.textContent = 'Compiling…';
  }
  const started = performance.now();
  const result = await compiler.compile(fileOf(run.program), run.edit.source, run.cancel.signal);
  const onScreen = current === run && shown === run.program;
  const seconds = ((performance.now() - started) / 1000).toFixed(1);
  if (result.errors !== undefined) {
    if (onScreen) {
      showProblems(run, result.errors);
      compilerStatus.textContent = 'The edited source did not compile.';
    }
    throw new CompileErrors(result.errors);
  }
  if (onScreen) {
    showProblems(run, result.warnings, 'warnings');
    compilerStatus.textContent = result.warnings === ''
      ? `Compiled in ${seconds} s.`
      : `Compiled in ${seconds} s, with the compiler's warnings below.`;
  }
  return WebAssembly.compile(result.wasm);
}

// Compiles the editor's text and runs it on the terminal, in place of whatever runs there.
function runEdited() {
  if (editor === null || shown === null) {
    return;
  }
  start(shown, { source: editor.text });
}
runButton.addEventListener('click', () => runEdited());

resetButton.addEventListener('click', () => {
  if (shown === null) {
    return;
  }
  kept.remove(shown);
  closeEditor();
  start(shown);
});

// Runs the program on the terminal: its prebuilt module, or (`edit`, see Run) the edited one.
// The run on the terminal ends first.
async function start(program, edit = null) {
  current?.replace();
  // The prebuilt program is fetched and compiled (off the page's thread) while the page gets
  // the terminal ready.
  if (edit === null && window.crossOriginIsolated) {
    load(program.name);
  }
  for (const button of list.querySelectorAll('button')) {
    button.setAttribute('aria-current', String(button.dataset.program === program.name));
  }
  heading.textContent = program.name;
  chosen.textContent = program.name;
  document.title = `${program.name} – ${PAGE_TITLE}`;
  layout.choose();
  openTerminal();
  // In band, after whatever the run before handed to the terminal: its text, colours and modes
  // go (a terminal's full reset), so that none of it is on this run's screen or in its
  // transcript. Backspace may then go back over the end of a wrapped line.
  terminal.write('\x1bc\x1b]110\x07\x1b]111\x07\x1b[?45h');
  transcriptBar.hidden = false;
  terminal.focus();

  const run = new Run(program, edit);
  current = run;
  // A title the run before set, drawn after this run began, is not this one's.
  terminal.write('', () => {
    run.titled = true;
  });
  // The prebuilt program runs beside its original source, the edited one beside the editor.
  if (edit === null && shown === program && editor !== null) {
    closeEditor();
  }
  showSource(program);

  // The programs run beside the page, blocked in their reads (on a SharedArrayBuffer): for that
  // the page must be cross-origin isolated, as its server or its service worker makes it.
  if (!window.crossOriginIsolated) {
    run.enter('load-error', 'the page is not cross-origin isolated: serve it with web/serve, or load it once more');
    return;
  }
  let module;
  if (edit !== null && edit.module === undefined) {
    run.enter('compiling');
    module = compileEdit(run);
  } else {
    run.enter('loading');
    module = edit?.module ?? load(program.name);
  }
  let compiled;
  try {
    compiled = await module;
  } catch (error) {
    if (error instanceof CompileErrors) {
      run.enter('compile-error');
    } else if (!(error instanceof CompileCancelled)) {
      run.enter('load-error', error?.message ?? error);
    }
    return;
  }
  if (run.over) {
    return;
  }
  if (edit !== null) {
    // Run it again runs this module, whatever the editor holds by then.
    edit.module = Promise.resolve(compiled);
  }
  run.enter('running');
  run.execution = new ProgramRun(compiled, program.name, run.discipline, {
    onEnd: (outcome) => run.ended(outcome),
    onState: (state) => run.enter(state),
  });
}

// The title a program sets (with the terminal's escape sequence) names the page and its heading.
terminal.onTitleChange((text) => {
  if (current !== null && current.titled && !current.over) {
    heading.textContent = text;
    document.title = text;
  }
});

// The list is in the page as it comes: each of its buttons names a program and its source.
const programs = [...list.querySelectorAll('button')].map((button) => {
  const program = { name: button.dataset.program, source: button.dataset.source };
  // Each exercise chosen is an entry of the history, so that Back and Forward move between them.
  button.addEventListener('click', () => {
    if (location.hash !== `#${program.name}`) {
      history.pushState(null, '', `#${program.name}`);
    }
    start(program);
  });
  return program;
});

// In one column the source is below the terminal: one tap brings it.
document.getElementById('to-source').addEventListener('click', () => {
  document.getElementById('source').scrollIntoView({ block: 'start' });
});

// Run it again runs what ran; Try again loads (or compiles) it afresh.
again.addEventListener('click', () => start(current.program, current.edit && { ...current.edit }));
retry.addEventListener('click', () => start(current.program, current.edit && { source: current.edit.source }));
stopButton.addEventListener('click', () => {
  current?.interrupt('Stop');
  terminal.focus();
});
another.addEventListener('click', () => {
  document.getElementById('exercises').open = true;
  list.querySelector('[aria-current="true"]')?.focus() ?? list.querySelector('button')?.focus();
});

// The run's whole dialogue as text, scrollback included: each line as the program wrote it (the
// rows it wrapped into joined), without the blanks at its end, and no empty lines at the end.
function transcript() {
  const buffer = terminal.buffer.active;
  const lines = [];
  for (let y = 0; y < buffer.length; ++y) {
    const row = buffer.getLine(y);
    // Without the cells never written at its end; the blanks written stay.
    const text = row.translateToString(true);
    if (row.isWrapped && lines.length > 0) {
      lines[lines.length - 1] += text;
    } else {
      lines.push(text);
    }
  }
  const trimmed = lines.map((line) => line.trimEnd());
  while (trimmed.length > 0 && trimmed[trimmed.length - 1] === '') {
    trimmed.pop();
  }
  return trimmed.join('\n');
}

async function copyTranscript() {
  try {
    if (navigator.clipboard?.writeText === undefined) {
      throw new Error('the browser gives this page no clipboard');
    }
    await navigator.clipboard.writeText(transcript());
    statusText.textContent = 'Transcript copied.';
  } catch (error) {
    statusText.textContent = `The transcript could not be copied (${error?.message ?? error}).`;
  }
}
copyButton.addEventListener('click', () => copyTranscript());

// Downloads the transcript as a text file named after the exercise.
function saveTranscript() {
  if (current === null) {
    return;
  }
  const name = `${current.program.name}.txt`;
  const url = URL.createObjectURL(new Blob([transcript()], { type: 'text/plain;charset=utf-8' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  // Kept a while: a browser may read it after the click has returned.
  setTimeout(() => URL.revokeObjectURL(url), 60000);
  statusText.textContent = `Transcript saved as ${name}.`;
}
saveButton.addEventListener('click', () => saveTranscript());

// The address names the exercise to start, as the list's buttons set it; a change of it (an
// address typed, a step back in the history) starts the one it names.
const named = () => programs.find((program) => `#${program.name}` === location.hash);
window.addEventListener('hashchange', () => {
  const chosen = named();
  if (chosen !== undefined) {
    start(chosen);
  }
});
if (named() !== undefined) {
  start(named());
}
if (window.crossOriginIsolated) {
  warmUp();
}
whenIdle(drawTerminal);
// What the page's tests read: the terminal, as a person sees it.
window.exercisePage = { terminal, editor: () => editor, compilerStarted: () => compiler.worker !== null };
document.body.dataset.ready = 'true';
