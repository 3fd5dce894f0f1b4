// An edited source compiled in the page (compiler.js, with its worker): an exercise's edit as it
// is, a program of the learner's own as the bytes a compiler on Windows reads, and either built
// for stepping. The compiler's progress and its messages go to the source pane, under the editor.
import { language, text } from './catalogue.js';
import { CompileCancelled, Compiler } from './compiler.js';
import { codeOf, fileOf } from './files.js';
import { callsUndeclared, readableQuotes, windowsNamesTold } from './diagnostics.js';
import { compiled } from './source-text.js';

export { CompileCancelled };

// The names <windows.h> gives a program on Windows (scripts/make-windows-names), fetched the first
// time a program that includes it uses a name the compiler calls undeclared: a Set, or null
// when they cannot be had.
let windowsNames;
const INCLUDES_WINDOWS = /^[ \t]*#[ \t]*include[ \t]*[<"]windows\.h[>"]/m;
function fetchWindowsNames() {
  windowsNames ??= fetch(new URL('./library/windows-names.txt', import.meta.url))
    .then((response) => (response.ok ? response.text() : Promise.reject(new Error(response.statusText))))
    .then((list) => new Set(list.split('\n').filter((line) => !line.startsWith('#'))))
    .catch(() => {
      windowsNames = undefined; // asked again at the next compile
      return null;
    });
  return windowsNames;
}

// The compiler's errors for `source`: a Windows name it uses that this console lacks told as
// such, where the program includes <windows.h>.
async function toldWindowsNames(errors, source) {
  if (!INCLUDES_WINDOWS.test(source) || !callsUndeclared(errors)) {
    return errors;
  }
  const names = await fetchWindowsNames();
  return names === null ? errors : windowsNamesTold(errors, (name) => names.has(name));
}

// The compiler's messages, when an edited source did not compile.
export class CompileErrors extends Error {}

export class EditCompile {
  // The compiler's line and messages in `sourcePane`; the compiler comes, and gets ready, as soon
  // as the editor's own code has: not before, so that the editor does not wait behind its 105 MB
  // and the compile of its 75 MB module, which take every processor the browser has.
  constructor(sourcePane) {
    this.sourcePane = sourcePane;
    this.compiler = new Compiler({ onProgress: (say) => sourcePane.showCompiler(say) });
    sourcePane.onEditorLoaded = () => this.compiler.warm();
  }

  // Whether the compiler has been asked for (the page's tests read it).
  get started() {
    return this.compiler.worker !== null;
  }

  // The edited source of `run`, compiled, as a module: the compiler's warnings shown, its errors
  // thrown as CompileErrors; shown only while `onScreen()` (the run is on the terminal).
  async module(run, onScreen) {
    const pane = this.sourcePane;
    pane.showProblems(null, '');
    if (this.compiler.ready) {
      pane.showCompiler('compiler.compiling');
    }
    const started = performance.now();
    const result = await this.compile(run);
    const shown = onScreen() && pane.shown === run.program;
    const seconds = (performance.now() - started) / 1000;
    // In the page's language's figures: 1.5 in English, 1,5 in Bulgarian.
    const inFigures = () =>
      seconds.toLocaleString(language(), { minimumFractionDigits: 1, maximumFractionDigits: 1 });
    if (result.errors !== undefined) {
      if (shown) {
        pane.showProblems(run.program, result.errors);
        pane.showCompiler(run.program.own ? 'compiler.failed' : 'compiler.failedEdited');
      }
      throw new CompileErrors(result.errors);
    }
    run.edit.steps = result.steps;
    // A stepped run's reports are read in the encoding its source was compiled in.
    run.edit.compiledIn = result.encoding ?? 'utf-8';
    if (shown) {
      pane.showProblems(run.program, result.warnings, 'warnings');
      const key = result.warnings === '' ? 'compiler.compiled' : 'compiler.compiledWithWarnings';
      pane.showCompiler(() => text(key, { seconds: inFigures() }));
    }
    return WebAssembly.compile(result.wasm);
  }

  // The compile of `run`'s source: an exercise's edit as it is; a program of the learner's own (or
  // a course's exercise, written as one) as the bytes a compiler on Windows reads
  // (source-text.js), with the Windows headers, and with warnings that do not stop it. A
  // character of a literal that code page 1251 lacks is a warning at that character, as Visual
  // Studio gives one, before the compiler's own; the lines the compiler quotes are the learner's,
  // not its bytes.
  async compile(run) {
    const file = fileOf(run.program);
    const stepping = run.edit.stepping === true;
    if (!run.program.own && !run.program.windows) {
      return this.compiler.compile(file, run.edit.source, run.cancel.signal, { stepping });
    }
    const { bytes, replaced, encoding } = compiled(run.edit.source, run.program.encoding ?? 'utf-8');
    const result = await this.compiler.compile(file, bytes, run.cancel.signal, { own: true, stepping });
    const told = replaced.map(({ character, line, column }) => `${file}:${line}:${column}: warning: ` +
      `${text('compiler.notInCodePage', { character, code: codeOf(character) })}\n`).join('');
    // The lines the compiler quotes, as the learner wrote them.
    const messages = (written) => told + readableQuotes(written, run.edit.source, bytes);
    return result.errors === undefined
      ? { ...result, warnings: messages(result.warnings), encoding }
      : { ...result, errors: messages(await toldWindowsNames(result.errors, new TextDecoder().decode(bytes))) };
  }
}
