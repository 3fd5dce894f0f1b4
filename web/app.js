// The page: the list of exercises, the chosen one running in the terminal, its source beside.
// Each program is its own WebAssembly module (programs/NAME.wasm, for WASI), run afresh in a
// worker of its own for every run (runner.js). The source can be edited (Edit): Run compiles the
// edited text in the page (compiler.js, compiler-worker.js) and runs it as the prebuilt program
// runs; the edited text is kept in the browser's local storage until Reset.
import { Terminal } from './vendor/xterm.mjs';
import hljs from './vendor/highlight.js';
import cpp from './vendor/highlight-cpp.js';
import { LineDiscipline } from './line-discipline.js';
import { ProgramRun, warmUp } from './runner.js';
import { Compiler } from './compiler.js';
import { diagnosticsOf } from './diagnostics.js';
import { loadEditor, SourceEditor } from './source-editor.js';
import { Layout } from './layout.js';

hljs.registerLanguage('cpp', cpp);

const PAGE_TITLE = document.title;
const INTERRUPTED = 130;

const list = document.getElementById('programs');
const chosen = document.getElementById('chosen');
const heading = document.getElementById('heading');
const status = document.getElementById('status');
const statusText = document.getElementById('status-text');
const again = document.getElementById('again');
const retry = document.getElementById('retry');
const another = document.getElementById('another');
const code = document.getElementById('code');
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
// The terminal is drawn at the first exercise chosen: until then its room is kept (layout.js),
// and the page is ready sooner.
function openTerminal() {
  if (terminal.element === undefined) {
    terminal.open(document.getElementById('terminal'));
    forwardSoftKeyboardText(terminal);
    letFocusLeaveTerminal(terminal);
    layout.apply();
  }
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

let current = null; // the run on the terminal: {program, console, run, module, edited}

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

terminal.onData((data) => current?.console.type(data));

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

function setStatus(state, text) {
  status.dataset.state = state;
  statusText.textContent = text;
  again.hidden = state !== 'ended';
  retry.hidden = state !== 'error';
  another.hidden = state !== 'ended' && state !== 'error';
}

// The source pane: the program's source, highlighted, or (Edit, or an edit kept) the editor.
let shown = null; // the program whose source is shown
let editor = null;
const originals = new Map();
const keptKey = (program) => `edited-source:${program.name}`;
const fileOf = (program) => program.source.slice(program.source.lastIndexOf('/') + 1);

const compiler = new Compiler({
  onProgress: (text) => {
    compilerStatus.hidden = false;
    compilerStatus.textContent = text;
  },
});

function closeEditor() {
  editor?.destroy();
  editor = null;
  editorPane.hidden = true;
  highlighted.hidden = false;
  problems.hidden = true;
  problems.textContent = '';
  editButton.hidden = shown === null;
  runButton.hidden = true;
  resetButton.hidden = true;
}

// The editor's code (CodeMirror, half a megabyte) comes with the first editor opened, not with
// the page.
async function openEditor(program, text) {
  closeEditor();
  // The learner edits: the compiler comes, and gets ready, meanwhile.
  compiler.warm();
  editButton.disabled = true;
  try {
    await loadEditor();
  } finally {
    editButton.disabled = false;
  }
  if (shown !== program) {
    return;
  }
  closeEditor();
  editor = new SourceEditor(editorPane, text, {
    label: `The source of ${program.name}, ${program.source}`,
    onChange: (edited) => localStorage.setItem(keptKey(program), edited),
    onRun: () => runEdited(),
  });
  highlighted.hidden = true;
  editorPane.hidden = false;
  editButton.hidden = true;
  runButton.hidden = false;
  resetButton.hidden = false;
}

async function showSource(program) {
  if (shown === program) {
    return;
  }
  shown = program;
  sourceHeading.textContent = program.source;
  code.textContent = '';
  closeEditor();
  editButton.hidden = true;
  if (!originals.has(program.name)) {
    const response = await fetch(`source/${program.source}`);
    originals.set(program.name, await response.text());
  }
  if (shown !== program) {
    return;
  }
  const text = originals.get(program.name);
  code.innerHTML = hljs.highlight(text, { language: 'cpp' }).value;
  editButton.hidden = false;
  const kept = localStorage.getItem(keptKey(program));
  if (kept !== null) {
    openEditor(program, kept);
  }
}

editButton.addEventListener('click', () => {
  if (shown !== null && originals.has(shown.name)) {
    openEditor(shown, localStorage.getItem(keptKey(shown)) ?? originals.get(shown.name)).then(() => editor?.focus());
  }
});

// The compiler's messages, when an edited source did not compile.
class CompileErrors extends Error {}

// Compiles the editor's text and runs it on the terminal, in place of whatever runs there.
function runEdited() {
  if (editor === null || shown === null) {
    return;
  }
  const program = shown;
  const text = editor.text;
  localStorage.setItem(keptKey(program), text);
  problems.hidden = true;
  problems.textContent = '';
  editor.mark([]);
  const started = performance.now();
  const module = compiler.compile(fileOf(program), text).then(({ wasm, errors }) => {
    if (errors !== undefined) {
      throw new CompileErrors(errors);
    }
    compilerStatus.textContent = `Compiled in ${((performance.now() - started) / 1000).toFixed(1)} s.`;
    return WebAssembly.compile(wasm);
  });
  // Nothing for an unhandled rejection: start() takes the outcome.
  module.catch(() => {});
  compilerStatus.hidden = false;
  compilerStatus.textContent = compiler.ready ? 'compiling…' : compilerStatus.textContent;
  start(program, { module, edited: true });
}
runButton.addEventListener('click', () => runEdited());

resetButton.addEventListener('click', () => {
  if (shown === null) {
    return;
  }
  localStorage.removeItem(keptKey(shown));
  closeEditor();
  start(shown);
});

// The edited source did not compile: nothing runs, the messages are shown and marked.
function notCompiled(run, error) {
  if (current !== run) {
    return;
  }
  run.console.end();
  const text = error.message;
  problems.textContent = text;
  problems.hidden = false;
  if (editor !== null && shown === run.program) {
    editor.mark(diagnosticsOf(text, fileOf(run.program), editor.doc));
  }
  compilerStatus.textContent = 'The edited source did not compile.';
  setStatus('compile-error', `The edited ${run.program.name} did not compile: the compiler's messages are below its source.`);
}

function ended(run, exitStatus) {
  if (current !== run) {
    return;
  }
  run.console.end();
  const name = run.program.name;
  if (exitStatus === INTERRUPTED) {
    setStatus('ended', `${name} was interrupted (Ctrl-C).`);
  } else if (exitStatus === null) {
    setStatus('ended', `${name} stopped abnormally, with an error (a trap; see the browser's console).`);
  } else if (exitStatus === 0) {
    setStatus('ended', `${name} has ended.`);
  } else {
    setStatus('ended', `${name} has ended with status ${exitStatus}.`);
  }
  // The focus stays on the terminal: the key that ended the pause is still coming up there.
}

// The program's files could not be fetched or compiled: the run ends before it began.
function notLoaded(run, error) {
  if (current !== run) {
    return;
  }
  run.console.end();
  setStatus('error', `${run.program.name} could not be loaded (${error?.message ?? error}).`);
  retry.focus();
}

// Runs the program on the terminal: its prebuilt module, or (`module`, a promise of one) the
// edited one. A run on the terminal ends first.
async function start(program, { module = load(program.name), edited = false } = {}) {
  current?.console.detach();
  for (const button of list.querySelectorAll('button')) {
    button.setAttribute('aria-current', String(button.dataset.program === program.name));
  }
  heading.textContent = program.name;
  chosen.textContent = program.name;
  document.title = `${program.name} – ${PAGE_TITLE}`;
  layout.choose();
  openTerminal();
  terminal.reset();
  transcriptBar.hidden = false;
  // Backspace may go back over the end of a wrapped line.
  terminal.write('\x1b[?45h');
  terminal.focus();

  const run = { program, console: null, run: null, module, edited };
  run.console = new LineDiscipline(terminal, {
    // Ctrl-C ends the program at once, wherever it is, as it ends one in a console.
    onInterrupt: () => run.run?.stop(INTERRUPTED),
  });
  current = run;
  const running = () => setStatus('running', `${edited ? 'The edited ' : ''}${program.name} is running: type into the terminal.`);
  if (edited) {
    setStatus('compiling', `Compiling the edited ${program.name}…`);
  } else {
    running();
  }
  showSource(program);

  // The programs run beside the page, blocked in their reads (on a SharedArrayBuffer): for that
  // the page must be cross-origin isolated, as its server or its service worker makes it.
  if (!window.crossOriginIsolated) {
    notLoaded(run, new Error('the page is not cross-origin isolated: serve it with web/serve, or load it once more'));
    return;
  }
  let compiled;
  try {
    compiled = await module;
  } catch (error) {
    if (error instanceof CompileErrors) {
      notCompiled(run, error);
    } else {
      notLoaded(run, error);
    }
    return;
  }
  if (current !== run || run.console.interrupted) {
    if (current === run) {
      ended(run, INTERRUPTED);
    }
    return;
  }
  if (edited) {
    running();
  }
  run.run = new ProgramRun(compiled, program.name, run.console, {
    onEnd: (exitStatus) => ended(run, exitStatus),
  });
}

// The title a program sets (with the terminal's escape sequence) names the page and its heading.
terminal.onTitleChange((text) => {
  if (current !== null && !current.console.ended) {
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

again.addEventListener('click', () => start(current.program, { module: current.module, edited: current.edited }));
retry.addEventListener('click', () => (current.edited ? runEdited() : start(current.program)));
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
// What the page's tests read: the terminal, as a person sees it.
window.exercisePage = { terminal, editor: () => editor };
document.body.dataset.ready = 'true';
