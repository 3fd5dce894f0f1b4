// The source pane's editor: CodeMirror (vendor/codemirror.js, bundled from editor-modules.js),
// loaded with the first editor opened.
// CodeMirror's modules (vendor/codemirror.js), once loadEditor() has loaded them.
let codemirror = null;

export async function loadEditor() {
  codemirror ??= await import('./vendor/codemirror.js');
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
          // Long lines wrap at the pane's edge, on every screen: on a phone, where the pane is
          // narrow, the whole line is there to read and edit without scrolling sideways; where
          // the pane is wide, the exercises' lines fit it and only a longer one wraps.
          EditorView.lineWrapping,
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

  // The name a screen reader gives the editor, changed (a program renamed).
  set label(label) {
    this.view.contentDOM.setAttribute('aria-label', label);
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
