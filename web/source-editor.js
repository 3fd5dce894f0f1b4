// The source pane's editor: CodeMirror (vendor/codemirror.js, bundled from editor-modules.js),
// loaded with the first editor opened.
import { onLanguageChange, text } from './catalogue.js';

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

// CodeMirror's own texts (its search panel, the folding of lines, the panel of the compiler's
// messages, what it says to a screen reader), each by the key of its text in the page's language.
const PHRASES = {
  'Find': 'editor.find',
  'Replace': 'editor.replace',
  'next': 'editor.next',
  'previous': 'editor.previous',
  'all': 'editor.all',
  'match case': 'editor.matchCase',
  'regexp': 'editor.regexp',
  'by word': 'editor.byWord',
  'replace': 'editor.replaceOne',
  'replace all': 'editor.replaceAll',
  'close': 'editor.close',
  'current match': 'editor.currentMatch',
  'on line': 'editor.onLine',
  'replaced match on line $': 'editor.replacedOnLine',
  'replaced $ matches': 'editor.replacedMatches',
  'Go to line': 'editor.goToLine',
  'go': 'editor.go',
  'Fold line': 'editor.foldLine',
  'Unfold line': 'editor.unfoldLine',
  'folded code': 'editor.foldedCode',
  'unfold': 'editor.unfold',
  'Folded lines': 'editor.foldedLines',
  'Unfolded lines': 'editor.unfoldedLines',
  'Diagnostics': 'editor.diagnostics',
  'No diagnostics': 'editor.noDiagnostics',
  'Completions': 'editor.completions',
  'Control character': 'editor.controlCharacter',
  'Selection deleted': 'editor.selectionDeleted',
};
const phrases = () => Object.fromEntries(Object.entries(PHRASES).map(([phrase, key]) => [phrase, text(key)]));

// The editor of a source in `parent`, named `label` for a screen reader: `onChange(text)` after
// each change; `onRun()` at Ctrl-Enter. After loadEditor().
export class SourceEditor {
  constructor(parent, text, { label, onChange, onRun }) {
    const { basicSetup, Compartment, cpp, EditorState, EditorView, keymap, lintGutter, oneDark, Prec } =
      codemirror;
    const readable = readableTheme(EditorView);
    const language = new Compartment();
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
          language.of(EditorState.phrases.of(phrases())),
          EditorView.contentAttributes.of({ 'aria-label': label, tabindex: '0' }),
          EditorView.updateListener.of((update) => {
            if (update.docChanged) {
              onChange(update.state.doc.toString());
            }
          }),
        ],
      }),
    });
    this.stopFollowing = onLanguageChange(() => {
      this.view.dispatch({ effects: language.reconfigure(EditorState.phrases.of(phrases())) });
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
    this.stopFollowing();
    this.view.destroy();
  }
}
