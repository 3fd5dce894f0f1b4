// What the page's editor takes from CodeMirror, bundled by the build (esbuild) into
// vendor/codemirror.js: the editor with its usual setup, C++ and the marks of the compiler's
// messages.
export { basicSetup, EditorView } from 'codemirror';
export { Compartment, EditorState, Prec } from '@codemirror/state';
export { keymap } from '@codemirror/view';
export { cpp } from '@codemirror/lang-cpp';
export { lintGutter, setDiagnostics } from '@codemirror/lint';
export { oneDark } from '@codemirror/theme-one-dark';
