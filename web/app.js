// The page: the list of exercises, the chosen one running in the terminal, its source beside.
// Each program is its own WebAssembly module (programs/NAME.wasm, for WASI), run afresh in a
// worker of its own for every run (runner.js). The source can be edited (Edit): Run compiles the
// edited text in the page (compiler.js, compiler-worker.js) and runs it as the prebuilt program
// runs; the edited text is kept in the browser's local storage until Reset, or until it is the
// original again. What runs is what the source pane shows: the prebuilt program beside the
// original source (a kept edit one click away), the edited one beside the editor. The learner's
// own programs (New program, Open a file…, a link shared) are kept in the browser beside the
// exercises' edits, each by its name, and run as an edited exercise runs.
import { Terminal } from './vendor/xterm.mjs';
import hljs from './vendor/highlight.js';
import cpp from './vendor/highlight-cpp.js';
import { LineDiscipline } from './line-discipline.js';
import { ProgramRun, warmUp } from './runner.js';
import { CompileCancelled, Compiler } from './compiler.js';
import { diagnosticsOf } from './diagnostics.js';
import { loadEditor, SourceEditor } from './source-editor.js';
import { Layout } from './layout.js';
import { compiled, decode, encode, Unencodable } from './source-text.js';
import { DEFAULT_NAME, LONGEST_LINK, nameOfFile, OwnPrograms, packShared, safeName, unpackShared } from './own-programs.js';
import { language, LANGUAGES, onLanguageChange, setLanguage, show, showStatic, text } from './catalogue.js';
import { Stepper } from './stepper.js';

hljs.registerLanguage('cpp', cpp);

// Runs `task` when the page has nothing else to do (or soon, where the browser cannot tell).
const whenIdle = (task) =>
  (window.requestIdleCallback === undefined ? setTimeout(task, 50) : requestIdleCallback(task, { timeout: 500 }));

// The page in its language (catalogue.js) before anything else is shown: the static texts, and
// the switch of the language in the header.
document.documentElement.lang = language();
showStatic();
const languageButtons = Object.entries(LANGUAGES).map(([code, name]) => {
  const button = document.createElement('button');
  button.type = 'button';
  button.id = `language-${code}`;
  button.lang = code;
  button.textContent = name;
  button.addEventListener('click', () => setLanguage(code));
  return button;
});
document.getElementById('languages').append(...languageButtons);
function showLanguageButtons() {
  for (const button of languageButtons) {
    button.setAttribute('aria-pressed', String(button.lang === language()));
  }
}
showLanguageButtons();
onLanguageChange(() => showLanguageButtons());
// How long after an exercise is chosen its source is highlighted, in milliseconds: the program
// gets to its first prompt in less.
const HIGHLIGHT_AFTER_MS = 250;

const pageTitle = document.querySelector('title');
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
const stepButton = document.getElementById('step');
const resetButton = document.getElementById('reset');
const transcriptBar = document.getElementById('transcript');
const copyButton = document.getElementById('copy-transcript');
const saveButton = document.getElementById('save-transcript');
const ownList = document.getElementById('own-programs');
const fileInput = document.getElementById('file-input');
const ownBar = document.getElementById('own-bar');
const ownName = document.getElementById('own-name');
const ownEncoding = document.getElementById('own-encoding');
const sourceActions = document.getElementById('source-actions');
const shareLink = document.getElementById('share-link');
const shareAddress = document.getElementById('share-address');
const confirmDelete = document.getElementById('confirm-delete');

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
  show(terminal.textarea, 'terminal.label', {}, 'aria-label');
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
  set: (program, source) => {
    try {
      localStorage.setItem(keptKey(program), source);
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

// A terminal's full reset, with the screen's colours a program's "color" command set.
const TERMINAL_RESET = '\x1bc\x1b]110\x07\x1b]111\x07';

// The states of a run. It starts loading its program (or compiling the edited one), then runs,
// waiting now and then for a line or a key, and ends in one of the final states; or another run
// takes the terminal from it ('replaced'), and nothing of it is shown from then on.
const LIVE = new Set(['loading', 'compiling', 'running', 'reading', 'paused', 'key', 'stopped']);
const OVER = new Set(['ended', 'interrupted', 'failed']);

// The status line in `state`, saying what `say()` returns (in the page's language, again at a
// change of it).
function showStatus(state, say, number = 0) {
  status.dataset.state = state;
  status.dataset.run = String(number);
  show(statusText, say);
  again.hidden = !OVER.has(state);
  retry.hidden = state !== 'load-error';
  another.hidden = !OVER.has(state) && state !== 'load-error';
  stopButton.hidden = !LIVE.has(state);
}

// What a run says in each state: its program's name, and whether it is the edited one.
function describe(run, state, detail) {
  const name = run.program.name;
  // A program of the learner's own is always compiled, and is no exercise edited.
  const edited = run.edit !== null && run.edit.original !== true && run.program.own !== true;
  const said = (key, editedKey, values = {}) => text(edited ? editedKey : key, { name, ...values });
  const how = () => (detail === 'Stop' ? text('button.stop') : detail);
  switch (state) {
    case 'loading':
      return said('run.loading', 'run.loadingEdited');
    case 'compiling':
      return said('run.compiling', 'run.compilingEdited');
    case 'running':
      return said('run.running', 'run.runningEdited');
    case 'reading':
      return said('run.reading', 'run.readingEdited');
    case 'paused':
      return said('run.paused', 'run.pausedEdited');
    case 'key':
      return said('run.key', 'run.keyEdited');
    case 'stopped':
      return said('run.stepped', 'run.steppedEdited', { line: detail });
    case 'ended':
      return detail === 0
        ? text('run.ended', { name })
        : text('run.endedWithStatus', { name, status: detail });
    case 'interrupted':
      return detail === 'Stop'
        ? text('run.stopped', { name, stop: how() })
        : text('run.interrupted', { name });
    case 'failed':
      return text({ memory: 'run.outOfMemory', stack: 'run.outOfStack' }[detail] ?? 'run.trap', { name });
    case 'load-error':
      return text('run.loadError', { name, problem: typeof detail === 'function' ? detail() : detail });
    case 'compile-error':
      return said('run.compileError', 'run.compileErrorEdited');
    case 'cancelled':
      return said('run.cancelled', 'run.cancelledEdited', { how: how() });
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
      showStatus(state, () => describe(this, state, detail), this.number);
      if (state === 'load-error') {
        retry.focus();
      }
    }
  }

  // Ctrl-C, or Stop: a compile is cancelled, a program ended at once, wherever it is.
  interrupt(how) {
    if (this.state === 'compiling') {
      show(compilerStatus, 'compiler.cancelled');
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
  const source = kept.get(program);
  return source === null || source === originals.get(program.name) ? null : source;
}

const compiler = new Compiler({
  onProgress: (say) => {
    show(compilerStatus, say);
    compilerStatus.hidden = editor === null;
  },
});

// The buttons of the source pane, as the source shown has them: Edit, or a kept edit to open,
// beside the highlighted source; Run and Reset beside the editor (Run alone beside a program of
// the learner's own, with its name to change), Download and Share below it.
function showSourceButtons() {
  const isOwn = shown?.own === true;
  const loaded = shown !== null && !isOwn && originals.has(shown.name);
  const withEdit = loaded && editor === null && keptEdit(shown) !== null;
  editButton.hidden = !loaded || editor !== null || withEdit;
  keptNotice.hidden = !withEdit;
  runButton.hidden = editor === null;
  stepButton.hidden = editor === null && !loaded;
  resetButton.hidden = editor === null || isOwn;
  sourceActions.hidden = editor === null;
  ownBar.hidden = !isOwn || editor === null;
  if (isOwn) {
    ownName.value = shown.name;
    const { encoding } = shown;
    show(ownEncoding, () => text('own.savedIn', { encoding: encodingName(encoding) }));
  }
  compilerStatus.hidden = editor === null || compilerStatus.textContent === '';
}

function closeEditor() {
  editor?.destroy();
  editor = null;
  editorPane.hidden = true;
  highlighted.hidden = false;
  shareLink.hidden = true;
  showProblems(null, '');
  showSourceButtons();
}

// The compiler's messages below the editor (`kind` 'errors', or the 'warnings' of a compile that
// succeeded), marked in it; none for an empty text. As text: a message may hold "<".
function showProblems(run, messages, kind = 'errors') {
  problems.textContent = messages;
  problems.hidden = messages === '';
  problems.dataset.kind = kind;
  if (editor !== null) {
    editor.mark(run === null ? [] : diagnosticsOf(messages, fileOf(run.program), editor.doc));
  }
}

// The editor's code (CodeMirror, half a megabyte) comes with the first editor opened, not with
// the page.
async function openEditor(program, source) {
  // The editor in place of a stepped run's view: the run ends.
  if (stepper !== null) {
    current?.interrupt('Stop');
    closeStepper();
  }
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
  editor = new SourceEditor(editorPane, source, {
    label: editorLabel(program),
    onChange: (edited) => keep(program, edited),
    onRun: () => runEdited(),
  });
  highlighted.hidden = true;
  editorPane.hidden = false;
  showSourceButtons();
  return true;
}

const editorLabel = (program) => text('source.editorLabel', { name: program.name, file: program.source });

// Keeps the editor's text `source` of `program`: an exercise's edit (none when it is the original
// again), or a program of the learner's own (one opened from a link, kept from its first edit or
// Run on, under a name of its own).
function keep(program, source) {
  if (program.own) {
    keepOwn(program, source);
  } else if (source === originals.get(program.name)) {
    kept.remove(program);
  } else {
    kept.set(program, source);
  }
}

// The source of `program` in the source pane (a program of the learner's own has none but the
// editor's: see present()).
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
  if (program.own) {
    return;
  }
  if (!originals.has(program.name)) {
    let fetched;
    try {
      const response = await fetch(`source/${program.source}`);
      if (!response.ok) {
        throw new Error(`${response.status} ${response.statusText}`.trim());
      }
      fetched = await response.text();
    } catch (error) {
      if (shown === program) {
        sourceFailed = true;
        show(sourceErrorText, 'source.notLoaded', { name: program.name, problem: error?.message ?? error });
        sourceError.hidden = false;
      }
      return;
    }
    originals.set(program.name, fetched);
  }
  if (shown !== program) {
    return;
  }
  // The text at once, highlighted a moment later when the page is idle: the program chosen
  // with it gets to its first prompt first.
  const source = originals.get(program.name);
  code.textContent = source;
  showSourceButtons();
  setTimeout(() => whenIdle(() => {
    if (shown === program && code.textContent === source) {
      code.innerHTML = hljs.highlight(source, { language: 'cpp' }).value;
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
  const source = program === null ? null : keptEdit(program);
  if (source !== null) {
    openEditor(program, source).then((opened) => opened && runEdited());
  }
});

// The compiler's messages, when an edited source did not compile.
class CompileErrors extends Error {}

// The edited source of `run`, compiled, as a module: the compiler's warnings shown, its errors
// thrown as CompileErrors.
async function compileEdit(run) {
  showProblems(null, '');
  if (compiler.ready) {
    show(compilerStatus, 'compiler.compiling');
  }
  const started = performance.now();
  const result = await compileSource(run);
  const onScreen = current === run && shown === run.program;
  const seconds = (performance.now() - started) / 1000;
  // In the page's language's figures: 1.5 in English, 1,5 in Bulgarian.
  const inFigures = () =>
    seconds.toLocaleString(language(), { minimumFractionDigits: 1, maximumFractionDigits: 1 });
  if (result.errors !== undefined) {
    if (onScreen) {
      showProblems(run, result.errors);
      show(compilerStatus, run.program.own ? 'compiler.failed' : 'compiler.failedEdited');
    }
    throw new CompileErrors(result.errors);
  }
  run.edit.steps = result.steps;
  if (onScreen) {
    showProblems(run, result.warnings, 'warnings');
    const key = result.warnings === '' ? 'compiler.compiled' : 'compiler.compiledWithWarnings';
    show(compilerStatus, () => text(key, { seconds: inFigures() }));
  }
  return WebAssembly.compile(result.wasm);
}

// The compile of `run`'s source: an exercise's edit as it is; a program of the learner's own as
// the bytes a compiler on Windows reads (source-text.js), with the Windows headers, and with
// warnings that do not stop it. A character that its file's encoding lacks is the compiler's
// error at that character.
function compileSource(run) {
  const file = fileOf(run.program);
  if (!run.program.own) {
    return compiler.compile(file, run.edit.source, run.cancel.signal,
      { stepping: run.edit.stepping === true });
  }
  let bytes;
  try {
    bytes = compiled(run.edit.source, run.program.encoding);
  } catch (error) {
    if (!(error instanceof Unencodable)) {
      throw error;
    }
    return Promise.resolve({
      errors: `${file}:${error.line}:${error.column}: error: ` +
        `${text('file.unencodableCompile', { problem: unencodable(error) })}\n`,
    });
  }
  return compiler.compile(file, bytes, run.cancel.signal,
    { own: true, stepping: run.edit.stepping === true });
}

// Compiles the editor's text and runs it on the terminal, in place of whatever runs there; the
// text is kept, as at each change.
function runEdited() {
  if (editor === null || shown === null) {
    return;
  }
  keep(shown, editor.text);
  start(shown, { source: editor.text });
}
runButton.addEventListener('click', () => runEdited());

// Step: the source shown (the editor's text, or the original beside the prebuilt program),
// compiled for stepping and started at its first line, with the stepping view in place of the
// source (stepper.js) until the next run.
let stepper = null;
function stepShown() {
  if (shown === null) {
    return;
  }
  if (editor !== null) {
    keep(shown, editor.text);
    start(shown, { source: editor.text, stepping: true });
  } else if (originals.has(shown.name)) {
    start(shown, { source: originals.get(shown.name), stepping: true, original: true });
  }
}
stepButton.addEventListener('click', () => stepShown());

function closeStepper() {
  stepper?.close();
  stepper = null;
  highlighted.hidden = editor !== null;
  editorPane.hidden = editor === null;
}

function openStepper(run) {
  closeStepper();
  stepper = new Stepper(sourcePane, highlighted, {
    text: run.edit.source,
    steps: run.edit.steps,
    onStop: () => run.interrupt('Stop'),
  });
  highlighted.hidden = true;
  editorPane.hidden = true;
  return stepper;
}

resetButton.addEventListener('click', () => {
  if (shown === null) {
    return;
  }
  kept.remove(shown);
  closeEditor();
  start(shown);
});

// `program` marked in the lists as the chosen one (none for null), named in the heading and the
// page's title.
function showChosen(program) {
  for (const button of list.querySelectorAll('button')) {
    button.setAttribute('aria-current', String(program?.own === false && button.dataset.program === program.name));
  }
  for (const button of ownList.querySelectorAll('button')) {
    button.setAttribute('aria-current', String(program?.own === true && ownShown.get(button.dataset.own) === program));
  }
  if (program === null) {
    show(heading, 'run.choose');
  } else {
    heading.textContent = program.name;
  }
  chosen.textContent = program?.name ?? '';
  const name = program?.name;
  show(pageTitle, () => (name === undefined ? text('page.title') : `${name} – ${text('page.title')}`));
}

// `program` chosen: the list folds, as layout.js folds it, and the terminal comes on the screen.
function choose(program) {
  showChosen(program);
  layout.choose();
}

// Runs the program on the terminal: its prebuilt module, or (`edit`, see Run) the edited one.
// The run on the terminal ends first.
async function start(program, edit = null) {
  current?.replace();
  closeStepper();
  // The prebuilt program is fetched and compiled (off the page's thread) while the page gets
  // the terminal ready.
  if (edit === null && window.crossOriginIsolated) {
    load(program.name);
  }
  choose(program);
  openTerminal();
  // In band, after whatever the run before handed to the terminal: its text, colours and modes
  // go (a terminal's full reset), so that none of it is on this run's screen or in its
  // transcript. Backspace may then go back over the end of a wrapped line.
  terminal.write(`${TERMINAL_RESET}\x1b[?45h`);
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
    run.enter('load-error', () => text('run.notIsolated'));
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
  const stepping = edit?.stepping === true && current === run ? openStepper(run) : null;
  run.enter('running');
  run.execution = new ProgramRun(compiled, program.name, run.discipline, {
    onEnd: (outcome) => {
      stepping?.end();
      run.ended(outcome);
    },
    onState: (state) => run.enter(state),
    onStop: (report) => {
      const reply = stepping.stopped(report);
      run.enter('stopped', stepping.line);
      return reply;
    },
  });
}

// The title a program sets (with the terminal's escape sequence) names the page and its heading.
terminal.onTitleChange((title) => {
  if (current !== null && current.titled && !current.over) {
    heading.textContent = title;
    document.title = title;
  }
});

// The list is in the page as it comes: each of its buttons names a program and its source.
const programs = [...list.querySelectorAll('button')].map((button) => {
  const program = { name: button.dataset.program, source: button.dataset.source, own: false };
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
retry.addEventListener('click', () => start(current.program, current.edit && { source: current.edit.source,
  stepping: current.edit.stepping, original: current.edit.original }));
stopButton.addEventListener('click', () => {
  current?.interrupt('Stop');
  terminal.focus();
});
another.addEventListener('click', () => {
  document.getElementById('exercises').open = true;
  document.querySelector('nav [aria-current="true"]')?.focus() ?? list.querySelector('button')?.focus();
});

// The run's whole dialogue as text, scrollback included: each line as the program wrote it (the
// rows it wrapped into joined), without the blanks at its end, and no empty lines at the end.
function transcript() {
  const buffer = terminal.buffer.active;
  const lines = [];
  for (let y = 0; y < buffer.length; ++y) {
    const row = buffer.getLine(y);
    // Without the cells never written at its end; the blanks written stay.
    const written = row.translateToString(true);
    if (row.isWrapped && lines.length > 0) {
      lines[lines.length - 1] += written;
    } else {
      lines.push(written);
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
      throw new Error(text('clipboard.none'));
    }
    await navigator.clipboard.writeText(transcript());
    show(statusText, 'transcript.copied');
  } catch (error) {
    show(statusText, 'transcript.notCopied', { problem: error?.message ?? error });
  }
}
copyButton.addEventListener('click', () => copyTranscript());

// Downloads `blob` as a file named `name`.
function saveFile(name, blob) {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  // Kept a while: a browser may read it after the click has returned.
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// Downloads the transcript as a text file named after the exercise.
function saveTranscript() {
  if (current === null) {
    return;
  }
  const name = `${current.program.name}.txt`;
  saveFile(name, new Blob([transcript()], { type: 'text/plain;charset=utf-8' }));
  show(statusText, 'transcript.saved', { file: name });
}
saveButton.addEventListener('click', () => saveTranscript());

// The learner's own programs, kept in the browser's local storage (own-programs.js), listed
// below the exercises. A program shown is an object as an exercise is, {name, source (its file's
// name), own, encoding, newline}: the same one for as long as it is kept, under a name that
// changes with Rename. One opened from a link is `unkept` until its first edit or Run.
const ENCODINGS = {
  'utf-8': () => 'UTF-8',
  'utf-8-bom': () => text('encoding.utf8Bom'),
  'windows-1251': () => 'Windows-1251',
};
const encodingName = (encoding) => ENCODINGS[encoding]();
// A character that a file's encoding lacks (an Unencodable of source-text.js), named.
const unencodable = (error) => text('file.unencodable', {
  character: error.character,
  code: error.character.codePointAt(0).toString(16).toUpperCase().padStart(4, '0'),
  line: error.line,
});
// A new program: the start of a console program, as a learner begins one.
const STARTER = '#include <iostream>\n\nint main() {\n    std::cout << "Hello, world!\\n";\n    system("pause");\n}\n';
// The largest file opened: a source of a learner's is some kilobytes.
const LARGEST_FILE = 1024 * 1024;

const own = new OwnPrograms((() => {
  try {
    return localStorage;
  } catch {
    return null;
  }
})());
const ownShown = new Map();
const ownAddress = (name) => `#own/${encodeURIComponent(name)}`;

// The object of the program kept under `name`.
function ownProgram(name) {
  if (!ownShown.has(name)) {
    const { encoding, newline } = own.get(name);
    ownShown.set(name, { name, source: `${name}.cpp`, own: true, encoding, newline });
  }
  return ownShown.get(name);
}

// The list of the learner's programs, each a button as an exercise's is: its name, and its file.
function showOwnList() {
  ownList.replaceChildren(...own.names().map((name) => {
    const item = document.createElement('li');
    const button = document.createElement('button');
    button.type = 'button';
    button.dataset.own = name;
    const title = document.createElement('span');
    title.className = 'name';
    title.textContent = name;
    const description = document.createElement('span');
    description.className = 'description';
    description.textContent =
      text('own.item', { file: `${name}.cpp`, encoding: encodingName(own.get(name).encoding) });
    button.append(title, description);
    button.setAttribute('aria-current', String(shown?.own === true && ownShown.get(name) === shown));
    button.addEventListener('click', () => openOwn(name));
    item.append(button);
    return item;
  }));
}

// Shows `program` with `source` in the editor, ready to Run (Ctrl-Enter), and `said` in the status
// line: nothing runs, and the run on the terminal ends, its screen cleared.
async function present(program, source, said) {
  current?.replace();
  current = null;
  choose(program);
  drawTerminal();
  terminal.write(TERMINAL_RESET);
  transcriptBar.hidden = true;
  showStatus('idle', said);
  await showSource(program);
  if (shown === program && await openEditor(program, source)) {
    editor.focus();
  }
}

const ready = (name) => () => text('own.ready', { name });

// The kept program `name` in the editor, its address in the history.
function openOwn(name) {
  if (location.hash !== ownAddress(name)) {
    history.pushState(null, '', ownAddress(name));
  }
  return present(ownProgram(name), own.get(name).text, ready(name));
}

// Keeps the text `source` of the learner's `program`; one from a link becomes a kept program here, under
// its name or the first free one after it.
function keepOwn(program, source) {
  const adopted = program.unkept === true;
  if (adopted) {
    delete program.unkept;
    program.name = own.free(program.name);
    program.source = `${program.name}.cpp`;
    ownShown.set(program.name, program);
    history.replaceState(null, '', ownAddress(program.name));
  }
  own.set({ name: program.name, text: source, encoding: program.encoding, newline: program.newline });
  if (adopted) {
    showOwnList();
    showNamed(program);
  }
}

// The new name of `program`, shown: in the lists, the headings and the editor's label.
function showNamed(program) {
  showChosen(program);
  sourceHeading.textContent = program.source;
  if (editor !== null) {
    editor.label = editorLabel(program);
  }
  showSourceButtons();
}

document.getElementById('new-program').addEventListener('click', () => {
  const name = own.free(DEFAULT_NAME);
  own.set({ name, text: STARTER, encoding: 'utf-8', newline: '\n' });
  showOwnList();
  openOwn(name);
});

// A file of the learner's, as a program of their own named after it, in the encoding it was
// saved in.
async function openFile(file) {
  if (file.size > LARGEST_FILE) {
    show(statusText, 'file.tooLarge', { file: file.name, size: file.size, largest: LARGEST_FILE });
    return;
  }
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    show(statusText, 'file.unreadable', { file: file.name, problem: error?.message ?? error });
    return;
  }
  const { text: source, encoding, newline } = decode(bytes);
  const name = own.free(nameOfFile(file.name));
  own.set({ name, text: source, encoding, newline });
  showOwnList();
  await openOwn(name);
  show(statusText, () => text('file.opened', { file: file.name, name, encoding: encodingName(encoding) }));
}

const fileButton = document.getElementById('open-file');
fileButton.addEventListener('click', () => fileInput.click());
fileInput.addEventListener('change', () => {
  const [file] = fileInput.files;
  // The same file may be chosen again.
  fileInput.value = '';
  if (file !== undefined) {
    openFile(file);
  }
});
// A file dropped on the source pane (the editor too, which would take its text in) is opened.
const sourcePane = document.getElementById('source');
const carriesFiles = (event) => Array.from(event.dataTransfer?.types ?? []).includes('Files');
sourcePane.addEventListener('dragover', (event) => {
  if (carriesFiles(event)) {
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
  }
}, true);
sourcePane.addEventListener('drop', (event) => {
  const file = event.dataTransfer?.files?.[0];
  if (file !== undefined) {
    event.preventDefault();
    event.stopPropagation();
    openFile(file);
  }
}, true);

// Rename: the name typed, made safe; one that another program has is refused.
function rename() {
  const program = shown;
  if (program?.own !== true) {
    return;
  }
  const wanted = safeName(ownName.value);
  if (wanted === null || wanted === program.name) {
    ownName.value = program.name;
    if (wanted === null) {
      show(statusText, 'own.badName');
    }
    return;
  }
  if (own.has(wanted)) {
    show(statusText, 'own.nameTaken', { name: wanted });
    return;
  }
  const before = program.name;
  if (!program.unkept) {
    own.rename(before, wanted);
    ownShown.delete(before);
    ownShown.set(wanted, program);
    history.replaceState(null, '', ownAddress(wanted));
  }
  program.name = wanted;
  program.source = `${wanted}.cpp`;
  showOwnList();
  showNamed(program);
  show(statusText, 'own.renamed', { before, name: wanted, file: program.source });
}
document.getElementById('rename').addEventListener('click', () => rename());
ownName.addEventListener('keydown', (event) => {
  if (event.key === 'Enter') {
    rename();
  }
});

// Delete asks first, naming the program; Keep it (or Escape) keeps it.
let deleting = null;
document.getElementById('delete').addEventListener('click', () => {
  if (shown?.own !== true) {
    return;
  }
  deleting = shown;
  show(document.getElementById('confirm-delete-text'), 'own.deleteQuestion',
    { name: shown.name, file: shown.source });
  show(document.getElementById('confirm-delete-yes'), 'own.deleteNamed', { name: shown.name });
  confirmDelete.showModal();
  document.getElementById('confirm-delete-no').focus();
});
document.getElementById('confirm-delete-no').addEventListener('click', () => confirmDelete.close());
document.getElementById('confirm-delete-yes').addEventListener('click', () => {
  confirmDelete.close();
  const program = deleting;
  if (program === null) {
    return;
  }
  own.remove(program.name);
  ownShown.delete(program.name);
  if (shown === program) {
    current?.replace();
    current = null;
    terminal.write(TERMINAL_RESET);
    transcriptBar.hidden = true;
    closeEditor();
    shown = null;
    show(sourceHeading, 'source.heading');
    showChosen(null);
    history.replaceState(null, '', location.pathname + location.search);
  }
  showOwnList();
  showStatus('idle', () => text('own.deleted', { name: program.name }));
  document.getElementById('exercises').open = true;
  document.getElementById('new-program').focus();
});
confirmDelete.addEventListener('close', () => {
  deleting = null;
});

// Download: the source as its file, NAME.cpp in the encoding it came in (an edited exercise
// under its own file's name, in UTF-8). A character that the encoding lacks is named, and
// nothing is saved.
function download() {
  const program = shown;
  if (editor === null || program === null) {
    return;
  }
  const file = fileOf(program);
  const encoding = program.own ? program.encoding : 'utf-8';
  let bytes;
  try {
    bytes = encode(editor.text, encoding, program.own ? program.newline : '\n');
  } catch (error) {
    if (!(error instanceof Unencodable)) {
      throw error;
    }
    show(statusText, () => text('file.notSaved', { file, problem: unencodable(error) }));
    return;
  }
  saveFile(file, new Blob([bytes], { type: 'text/plain' }));
  show(statusText, () => text('file.saved', { file, encoding: encodingName(encoding) }));
}
document.getElementById('download').addEventListener('click', () => download());

// Share: a link that holds the source (with its name and encoding, or the exercise it edits), in
// its fragment, which no server is sent; copied, or where the browser refuses, shown selected to
// copy by hand.
async function share() {
  const program = shown;
  if (editor === null || program === null) {
    return;
  }
  const source = editor.text;
  const packed = await packShared(program.own
    ? { name: program.name, text: source, encoding: program.encoding, newline: program.newline }
    : { exercise: program.name, text: source });
  const address = `${location.origin}${location.pathname}${location.search}#shared/${packed}`;
  shareLink.hidden = true;
  if (address.length > LONGEST_LINK) {
    show(statusText, 'share.tooLong',
      { name: program.name, characters: source.length, length: address.length, longest: LONGEST_LINK });
    return;
  }
  try {
    if (navigator.clipboard?.writeText === undefined) {
      throw new Error(text('clipboard.none'));
    }
    await navigator.clipboard.writeText(address);
    show(statusText, 'share.copied', { name: program.name, length: address.length });
  } catch {
    shareAddress.value = address;
    shareLink.hidden = false;
    shareAddress.focus();
    shareAddress.select();
    show(statusText, 'share.shown', { name: program.name });
  }
}
document.getElementById('share').addEventListener('click', () => share());

// A link shared: its program in the editor, not run, and not kept until it is edited or run. One
// that is a program kept here as it is opens that one; an exercise's edit opens the exercise.
async function openShared(packed) {
  const program = await unpackShared(packed);
  if (program === null) {
    showStatus('idle', () => text('share.empty'));
    return;
  }
  if (program.exercise !== undefined) {
    const exercise = programs.find((one) => one.name === program.exercise);
    if (exercise === undefined) {
      showStatus('idle', () => text('share.unknownExercise', { exercise: program.exercise }));
    } else {
      const edit = () => text('share.editOf', { exercise: exercise.name });
      await present(exercise, program.text, () => text('own.ready', { name: edit() }));
    }
    return;
  }
  const name = program.name ?? DEFAULT_NAME;
  const same = own.get(name);
  if (same?.text === program.text && same.encoding === program.encoding) {
    await present(ownProgram(name), same.text, ready(name));
    return;
  }
  const shared = { name, source: `${name}.cpp`, own: true, unkept: true, encoding: program.encoding, newline: program.newline };
  await present(shared, program.text, () => `${ready(name)()} ${text('share.keptOnceEdited')}`);
}

// The address names the exercise to start, as the list's buttons set it, a program of the
// learner's own (#own/NAME) or one shared (#shared/...) to show; a change of it (an address typed,
// a step back in the history) starts or shows the one it names.
const named = () => programs.find((program) => `#${program.name}` === location.hash);
function openAddress() {
  const { hash } = location;
  if (hash.startsWith('#own/')) {
    let name = null;
    try {
      name = decodeURIComponent(hash.slice('#own/'.length));
    } catch {
      // No name: as one not kept.
    }
    if (own.has(name)) {
      present(ownProgram(name), own.get(name).text, ready(name));
    } else {
      showStatus('idle', () => text('own.missing', { name: name ?? hash.slice('#own/'.length) }));
    }
  } else if (hash.startsWith('#shared/')) {
    openShared(hash.slice('#shared/'.length));
  } else if (named() !== undefined) {
    start(named());
  }
}
window.addEventListener('hashchange', () => openAddress());
// The exercises' descriptions in the page's language: the build writes each in every one.
function showDescriptions() {
  for (const description of list.querySelectorAll('.description[lang]')) {
    description.hidden = description.lang !== language();
  }
}
showDescriptions();
// At a change of the language, what show() does not show again itself.
onLanguageChange(() => {
  showDescriptions();
  showOwnList();
  if (editor !== null && shown !== null) {
    editor.label = editorLabel(shown);
  }
});
showOwnList();
openAddress();
if (window.crossOriginIsolated) {
  warmUp();
}
whenIdle(drawTerminal);
// What the page's tests read: the terminal, as a person sees it.
window.exercisePage = { terminal, editor: () => editor, compilerStarted: () => compiler.worker !== null };
document.body.dataset.ready = 'true';
