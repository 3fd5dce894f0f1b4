// The page: the list of exercises, the chosen one running in the terminal, its source beside.
// Each program is its own WebAssembly module (programs/NAME.wasm, for WASI), run afresh in a
// worker of its own for every run (runner.js). The source can be edited (Edit): Run compiles the
// edited text in the page (edit-compile.js) and runs it as the prebuilt program runs; the edited
// text is kept in the browser's local storage until Reset, or until it is the original again.
// What runs is what the source pane shows. The learner's own programs (New program, Open a
// file…, a link shared) are kept beside the exercises' edits, each by its name, and run as an
// edited exercise runs.
//
// This file builds the page's parts and wires them; each part owns its state and the others ask
// it (docs/page.md draws who asks whom).
import { Addresses } from './addresses.js';
import { Checks } from './checks.js';
import { EditCompile } from './edit-compile.js';
import { ExerciseList } from './exercise-list.js';
import { Files } from './files.js';
import { FolderView } from './folder-view.js';
import { KeptEdits } from './kept-edits.js';
import { showLanguageSwitch } from './language-switch.js';
import { Layout } from './layout.js';
import { OwnList } from './own-list.js';
import { ProgramFolders } from './program-folders.js';
import { warmUp } from './runner.js';
import { Runs } from './runs.js';
import { RunStatus } from './run-status.js';
import { Share } from './share.js';
import { SourcePane, whenIdle } from './source-pane.js';
import { TerminalPane } from './terminal-pane.js';

// The page in its language before anything else is shown.
showLanguageSwitch(document.getElementById('languages'));

// The elements of `ids`, by their names camel-cased ('source-heading': sourceHeading).
const elements = (...ids) => Object.fromEntries(ids.map((id) =>
  [id.replace(/-(\w)/g, (_, letter) => letter.toUpperCase()), document.getElementById(id)]));
const byId = (id) => document.getElementById(id);

const status = new RunStatus(byId('status'), byId('status-text'),
  { again: byId('again'), retry: byId('retry'), another: byId('another'), stop: byId('stop') });
const terminalPane = new TerminalPane(byId('terminal'), byId('transcript'));
terminalPane.layout = new Layout(terminalPane.terminal, {
  main: document.querySelector('main'),
  nav: document.querySelector('nav'),
  ...elements('exercises', 'run', 'terminal', 'source', 'code'),
});
const edits = new KeptEdits();
const sourcePane = new SourcePane(elements('source', 'source-heading', 'code', 'highlighted', 'source-error',
  'source-error-text', 'source-retry', 'kept-edit', 'edit', 'open-edit', 'editor', 'problems',
  'compiler-status', 'run-edited', 'step', 'reset', 'source-actions', 'own-bar', 'own-name', 'own-encoding',
  'share-link', 'to-source'), edits);
const compiling = new EditCompile(sourcePane);
const list = new ExerciseList({ ...elements('programs', 'another', 'exercises', 'heading', 'chosen'),
  pageTitle: document.querySelector('title') }, sourcePane);
const folders = new ProgramFolders((() => {
  try {
    return indexedDB;
  } catch {
    return null;
  }
})());
new FolderView(elements('folder', 'folder-heading', 'folder-empty', 'folder-files', 'add-file', 'folder-input',
  'shown-file', 'shown-file-heading', 'file-text', 'close-file'), { folders, sourcePane, status });
const runs = new Runs(elements('run-edited', 'step', 'reset', 'open-edit'),
  { terminalPane, status, sourcePane, edits, compiling, list, layout: terminalPane.layout, folders });
const ownList = new OwnList(elements('own-programs', 'new-program', 'rename', 'own-name', 'delete',
  'confirm-delete', 'confirm-delete-no', 'confirm-delete-yes', 'confirm-delete-text', 'exercises'),
  { runs, sourcePane, edits, status, folders });
new Files(elements('copy-transcript', 'save-transcript', 'open-file', 'file-input', 'download', 'source'),
  { terminalPane, runs, sourcePane, ownList, status });
const share = new Share(elements('share', 'share-link', 'share-address', 'confirm-shared',
  'confirm-shared-text', 'shared-theirs', 'shared-mine'), { sourcePane, runs, list, ownList, edits, status });
new Checks(elements('check', 'check-bar', 'check-against', 'check-results', 'check-heading', 'check-summary',
  'check-dialogues'), { sourcePane, compiling });
new Addresses({ list, ownList, share, runs, status }).open();

if (window.crossOriginIsolated) {
  warmUp();
}
whenIdle(terminalPane.draw.bind(terminalPane));
// What the page's tests read: the terminal, as a person sees it.
window.exercisePage = {
  terminal: terminalPane.terminal,
  editor: () => sourcePane.editor,
  compilerStarted: () => compiling.started,
};
document.body.dataset.ready = 'true';
