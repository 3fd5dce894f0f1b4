// The source pane's editor (CodeMirror, vendor/codemirror.js) and the page's side of the
// compiler's worker (compiler-worker.js).
// CodeMirror's modules (vendor/codemirror.js), once loadEditor() has loaded them.
let codemirror = null;

export async function loadEditor() {
  codemirror ??= await import('./vendor/codemirror.js');
}

// The compiler in its worker, started at the first call of warm() (the learner's first edit):
// it fetches the compiler, telling `onProgress(text)` how far it has come, and gets it ready.
// compile() hands over one source; the worker compiles one at a time, in order.
export class Compiler {
  constructor({ onProgress }) {
    this.onProgress = onProgress;
    this.worker = null;
    this.waiting = new Map();
    this.next = 0;
    this.ready = false;
  }

  warm() {
    if (this.worker !== null) {
      return;
    }
    this.worker = new Worker(new URL('./compiler-worker.js', import.meta.url), { type: 'module' });
    this.worker.onmessage = ({ data }) => this.received(data);
    this.worker.onerror = (event) => {
      event.preventDefault();
      this.lost(`the compiler's worker stopped (${event.message ?? 'no message'})`);
    };
    this.onProgress('Fetching the compiler…');
    this.worker.postMessage({ type: 'warm' });
  }

  // A worker that has stopped is started afresh at the next compile.
  lost(message) {
    this.worker?.terminate();
    this.worker = null;
    this.ready = false;
    this.onProgress(`The compiler could not be started: ${message}.`);
    for (const { reject } of this.waiting.values()) {
      reject(new Error(message));
    }
    this.waiting.clear();
  }

  received(message) {
    const megabytes = (bytes) => (bytes / 1e6).toFixed(0);
    switch (message.type) {
      case 'progress':
        this.onProgress(`Fetching the compiler: ${megabytes(message.done)} of ${megabytes(message.total)} MB`);
        return;
      case 'stage':
        this.onProgress(message.text);
        return;
      case 'ready':
        this.ready = true;
        this.onProgress('The compiler is ready.');
        return;
      case 'failed':
        if (message.id === undefined) {
          this.lost(message.message);
          return;
        }
        break;
    }
    const waiting = this.waiting.get(message.id);
    if (waiting === undefined) {
      return;
    }
    this.waiting.delete(message.id);
    if (message.type === 'failed') {
      waiting.reject(new Error(message.message));
    } else if (message.type === 'superseded') {
      waiting.reject(new Error('a later Run took its place'));
    } else {
      waiting.resolve(message);
    }
  }

  // Compiles `source` (named `file` in the compiler's messages): {wasm, warnings} or {errors}.
  compile(file, source) {
    this.warm();
    const id = this.next++;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject });
      this.worker.postMessage({ type: 'compile', id, file, source });
    }).then((message) => (message.type === 'errors' ? { errors: message.text } : message));
  }
}

// The compiler's messages about `file`: each error and warning with its line and column, as
// diagnostics of the editor's text `doc`, the notes that follow a message with it.
export function diagnosticsOf(text, file, doc) {
  const found = [];
  const pattern = /^(.*?):(\d+):(\d+): (error|warning|note): (.*)$/gm;
  for (const [, name, line, column, severity, message] of text.matchAll(pattern)) {
    if (name !== file || severity === 'note') {
      continue;
    }
    const number = Math.min(Math.max(Number(line), 1), doc.lines);
    const row = doc.line(number);
    const from = Math.min(row.from + Math.max(Number(column) - 1, 0), row.to);
    // The mark covers the word at the column, or the column's character.
    const rest = doc.sliceString(from, row.to);
    const word = /^[A-Za-z_0-9]+/.exec(rest)?.[0].length ?? Math.min(1, rest.length);
    found.push({ from, to: from + word, severity, message: `${line}:${column}: ${message}` });
  }
  return found;
}

// oneDark on the terminal's black, where its greys and reds read with a contrast of 4.5:1 and
// more, as on its own grey they do not.
const readableTheme = (EditorView) => EditorView.theme({
  '&, .cm-gutters': { backgroundColor: '#0c0c0c' },
  '.cm-activeLine, .cm-activeLineGutter': { backgroundColor: '#1a1d23' },
}, { dark: true });

// The editor of a source in `parent`, named `label` for a screen reader: `onChange(text)` after
// each change; `onRun()` at Ctrl-Enter. After loadEditor().
export class SourceEditor {
  constructor(parent, text, { label, onChange, onRun }) {
    const { basicSetup, cpp, EditorState, EditorView, keymap, lintGutter, oneDark, Prec } = codemirror;
    const readable = readableTheme(EditorView);
    this.view = new EditorView({
      parent,
      state: EditorState.create({
        doc: text,
        extensions: [
          Prec.highest(keymap.of([{ key: 'Mod-Enter', run: () => (onRun(), true) }])),
          basicSetup,
          cpp(),
          oneDark,
          Prec.highest(readable),
          lintGutter(),
          EditorView.contentAttributes.of({ 'aria-label': label, tabindex: '0' }),
          EditorView.updateListener.of((update) => {
            if (update.docChanged) {
              onChange(update.state.doc.toString());
            }
          }),
        ],
      }),
    });
  }

  get text() {
    return this.view.state.doc.toString();
  }

  mark(diagnostics) {
    this.view.dispatch(codemirror.setDiagnostics(this.view.state, diagnostics));
  }

  get doc() {
    return this.view.state.doc;
  }

  focus() {
    this.view.focus();
  }

  destroy() {
    this.view.destroy();
  }
}
