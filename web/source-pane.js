// The source pane: what it shows of the program chosen (its source, highlighted; the editor, with
// the compiler's messages below it; or a stepped run's view), and the buttons each of these has.
// It owns the program shown: the lists and the heading follow it (onShow), and one clear() takes
// all of it away.
import hljs from './vendor/highlight.js';
import cpp from './vendor/highlight-cpp.js';
import { onLanguageChange, show, text } from './catalogue.js';
import { diagnosticsOf } from './diagnostics.js';
import { encodingName, fileOf } from './files.js';
import { loadEditor, SourceEditor } from './source-editor.js';
import { SteppingView } from './stepping-view.js';

hljs.registerLanguage('cpp', cpp);

// How long after an exercise is chosen its source is highlighted, in milliseconds: the program
// gets to its first prompt in less.
const HIGHLIGHT_AFTER_MS = 250;

// Runs `task` when the page has nothing else to do (or soon, where the browser cannot tell).
export const whenIdle = (task) =>
  (window.requestIdleCallback === undefined
    ? setTimeout(task, 50)
    : requestIdleCallback(task, { timeout: 500 }));

const editorLabel = (program) => text('source.editorLabel', { name: program.name, file: program.source });

export class SourcePane {
  // The pane's elements, by their ids in index.html (camel-cased); `edits` the exercises'
  // sources and their kept edits (kept-edits.js).
  constructor(elements, edits) {
    this.elements = elements;
    this.edits = edits;
    this.shown = null; // the program whose source is shown
    this.failed = false; // its source could not be fetched
    this.editor = null; // the editor, while it is open
    this.steppingView = null; // a stepped run's view, in place of the source
    this.showListeners = [];
    this.onRun = () => {}; // Ctrl-Enter in the editor, Run (runs.js)
    this.onEditorLoaded = () => {}; // the editor's code has come (edit-compile.js warms the compiler)
    const { sourceRetry, edit, toSource, source } = elements;
    sourceRetry.addEventListener('click', () => {
      if (this.shown !== null) {
        this.show(this.shown);
      }
    });
    edit.addEventListener('click', () => {
      const program = this.shown;
      if (program !== null && this.edits.original(program) !== undefined) {
        this.openEditor(program, this.edits.original(program))
          .then((opened) => opened && this.editor.focus());
      }
    });
    // In one column the source is below the terminal: one tap brings it.
    toSource.addEventListener('click', () => source.scrollIntoView({ block: 'start' }));
    onLanguageChange(() => {
      if (this.editor !== null && this.shown !== null) {
        this.editor.label = editorLabel(this.shown);
      }
    });
  }

  // Calls `listener(program)` whenever a program is shown (null: none), or renamed.
  onShow(listener) {
    this.showListeners.push(listener);
  }

  told() {
    for (const listener of this.showListeners) {
      listener(this.shown);
    }
  }

  // The source of `program` in the pane: an exercise's fetched (the text at once, highlighted a
  // moment later, when the page is idle: the program chosen with it gets to its first prompt
  // first); a program of the learner's own has none but the editor's (see openEditor()). With
  // `editor` false the program shown goes from the editor back to its source.
  async show(program, { editor = true } = {}) {
    const { sourceHeading, code, sourceError, sourceErrorText } = this.elements;
    if (this.shown === program && !this.failed) {
      if (!editor && this.editor !== null) {
        this.closeEditor();
      }
      this.told();
      return;
    }
    this.closeSteppingView();
    this.shown = program;
    this.failed = false;
    sourceHeading.textContent = program.source;
    code.textContent = '';
    sourceError.hidden = true;
    this.closeEditor();
    this.told();
    if (program.own) {
      return;
    }
    let source;
    try {
      source = await this.edits.fetchOriginal(program);
    } catch (error) {
      if (this.shown === program) {
        this.failed = true;
        show(sourceErrorText, 'source.notLoaded', { name: program.name, problem: error?.message ?? error });
        sourceError.hidden = false;
      }
      return;
    }
    if (this.shown !== program) {
      return;
    }
    code.textContent = source;
    this.showButtons();
    setTimeout(() => whenIdle(() => {
      if (this.shown === program && code.textContent === source) {
        code.innerHTML = hljs.highlight(source, { language: 'cpp' }).value;
      }
    }), HIGHLIGHT_AFTER_MS);
  }

  // The pane shows nothing: no program, no source, editor or stepped run's view.
  clear() {
    this.closeSteppingView();
    this.closeEditor();
    this.shown = null;
    this.failed = false;
    this.elements.code.textContent = '';
    this.elements.sourceError.hidden = true;
    show(this.elements.sourceHeading, 'source.heading');
    this.showButtons();
    this.told();
  }

  // The program shown has a new name: in the heading, the editor's label and the lists.
  renamed() {
    this.elements.sourceHeading.textContent = this.shown.source;
    if (this.editor !== null) {
      this.editor.label = editorLabel(this.shown);
    }
    this.showButtons();
    this.told();
  }

  // The editor on `source` of `program`, in place of its source (and of a stepped run's view,
  // whose run then ends): false when another program was shown meanwhile. The editor's code
  // (CodeMirror, half a megabyte) comes with the first editor opened, not with the page.
  async openEditor(program, source) {
    const { edit, openEdit, highlighted, editor } = this.elements;
    if (this.steppingView !== null) {
      this.steppingView.interrupt();
      this.closeSteppingView();
    }
    this.closeEditor();
    edit.disabled = true;
    openEdit.disabled = true;
    try {
      await loadEditor();
    } finally {
      edit.disabled = false;
      openEdit.disabled = false;
      this.onEditorLoaded();
    }
    if (this.shown !== program) {
      return false;
    }
    this.closeEditor();
    this.editor = new SourceEditor(editor, source, {
      label: editorLabel(program),
      onChange: (edited) => this.edits.keep(program, edited),
      onRun: () => this.onRun(),
    });
    highlighted.hidden = true;
    editor.hidden = false;
    this.showButtons();
    return true;
  }

  closeEditor() {
    const { editor, highlighted, shareLink } = this.elements;
    this.editor?.destroy();
    this.editor = null;
    editor.hidden = true;
    highlighted.hidden = this.steppingView !== null;
    shareLink.hidden = true;
    this.showProblems(null, '');
    this.showButtons();
  }

  // The compiler's messages below the editor (`kind` 'errors', or the 'warnings' of a compile that
  // succeeded) for `program`, marked in the editor; none for an empty text. As text: a message may
  // hold "<".
  showProblems(program, messages, kind = 'errors') {
    const { problems } = this.elements;
    problems.textContent = messages;
    problems.hidden = messages === '';
    problems.dataset.kind = kind;
    if (this.editor !== null) {
      this.editor.mark(program === null ? [] : diagnosticsOf(messages, fileOf(program), this.editor.doc));
    }
  }

  // The compiler's line below the editor says what `say` says (a key of the catalogue, or a
  // function that gives the text), shown while the editor is.
  showCompiler(say, values = {}) {
    const { compilerStatus } = this.elements;
    show(compilerStatus, say, values);
    compilerStatus.hidden = this.editor === null;
  }

  // The buttons of the pane, as the source shown has them: Edit, or a kept edit to open, beside
  // the highlighted source; Run and Reset beside the editor (Run alone beside a program of the
  // learner's own, with its name to change), Download and Share below it.
  showButtons() {
    const { edit, keptEdit, runEdited, step, reset, sourceActions, ownBar, ownName, ownEncoding,
      compilerStatus } = this.elements;
    const { shown, editor } = this;
    const isOwn = shown?.own === true;
    const loaded = shown !== null && !isOwn && this.edits.original(shown) !== undefined;
    const withEdit = loaded && editor === null && this.edits.edit(shown) !== null;
    edit.hidden = !loaded || editor !== null || withEdit;
    keptEdit.hidden = !withEdit;
    runEdited.hidden = editor === null;
    step.hidden = editor === null && !loaded;
    reset.hidden = editor === null || isOwn;
    sourceActions.hidden = editor === null;
    ownBar.hidden = !isOwn || editor === null;
    if (isOwn) {
      ownName.value = shown.name;
      const { encoding } = shown;
      show(ownEncoding, () => text('own.savedIn', { encoding: encodingName(encoding) }));
    }
    compilerStatus.hidden = editor === null || compilerStatus.textContent === '';
  }

  // The view of `run`, a stepped run, in place of the source until the next run (stepping-view.js).
  openSteppingView(run) {
    const { source, highlighted, editor } = this.elements;
    this.closeSteppingView();
    this.steppingView = new SteppingView(source, highlighted, {
      text: run.edit.source,
      steps: run.edit.steps,
      encoding: run.edit.compiledIn,
      highlight: (source) => hljs.highlight(source, { language: 'cpp' }).value,
      onInterrupt: () => run.interrupt('Stop'),
    });
    highlighted.hidden = true;
    editor.hidden = true;
    return this.steppingView;
  }

  closeSteppingView() {
    const { highlighted, editor } = this.elements;
    this.steppingView?.close();
    this.steppingView = null;
    highlighted.hidden = this.editor !== null;
    editor.hidden = this.editor === null;
  }
}
