// The run on the terminal (owned here: `current`), from the click that starts it to its end: a
// prebuilt program, an edited one compiled first, or either built for stepping; Run it again, Try
// again and Stop; and a program shown in the editor with nothing running.
import { text } from './catalogue.js';
import { CompileCancelled, CompileErrors } from './edit-compile.js';
import { LineDiscipline } from './line-discipline.js';
import { folderOf } from './program-folders.js';
import { ProgramRun } from './runner.js';
import { LIVE } from './run-status.js';

// Each program's compiled WebAssembly, fetched once (a check's runs take it too). A load that
// failed is forgotten, so that the next start fetches it afresh.
const loaded = new Map();
export function load(name) {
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

let runs = 0;

// One run of a program on the terminal, from its start to its end: its state, its line
// discipline, and once started its program's worker (a ProgramRun).
class Run {
  // `edit` is null for the prebuilt program, else {source, module, stepping, original}: the
  // edited text, and a promise of it compiled (the compiler compiles the text when there is none
  // yet); `stepping` for a stepping build, `original` when the text is the exercise's own.
  // `say(run, state, detail)` shows a state while the run is on the terminal.
  constructor(program, edit, terminal, say) {
    this.program = program;
    this.edit = edit;
    this.say = say;
    this.number = ++runs;
    this.state = null;
    this.execution = null;
    this.cancel = new AbortController(); // cancels the compile of the edit
    this.interruptedBy = 'Ctrl-C'; // what interrupted it: Ctrl-C or Stop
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
    this.say(this, state, detail);
  }

  // Ctrl-C, or Stop: a compile is cancelled, a program ended at once, wherever it is.
  interrupt(how) {
    if (this.state === 'compiling') {
      this.enter('cancelled', how);
    } else if (this.execution !== null) {
      this.interruptedBy = how;
      this.execution.terminate();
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
    this.execution?.terminate();
  }

  // The program has ended (runner.js says how), and everything it wrote is on the screen.
  ended({ status, interrupted, failure, message, depth, where, line }) {
    if (interrupted) {
      this.enter('interrupted', this.interruptedBy);
    } else if (failure === 'load') {
      this.enter('load-error', message);
    } else if (failure !== undefined) {
      this.enter('failed', depth === undefined && !where ? failure : { failure, depth, where, line });
    } else {
      this.enter('ended', status);
    }
  }
}

export class Runs {
  // The buttons that start runs, by their ids in index.html (camel-cased), and the parts a run
  // asks: the terminal's pane, the status line, the source pane, the exercises' kept edits, the
  // compile of an edit, the exercises' list, the page's layout and the programs' folders.
  constructor(elements, { terminalPane, status, sourcePane, edits, compiling, list, layout, folders }) {
    Object.assign(this, { terminalPane, status, sourcePane, edits, compiling, list, layout, folders });
    this.current = null; // the run on the terminal
    const { terminal } = terminalPane;
    terminal.onData((data) => this.current?.discipline.type(data));
    terminal.onTitleChange((title) => {
      if (this.current !== null && this.current.titled && !this.current.over) {
        list.showTitle(title);
      }
    });
    sourcePane.onRun = () => this.runEdited();
    elements.runEdited.addEventListener('click', () => this.runEdited());
    elements.step.addEventListener('click', () => this.step());
    elements.reset.addEventListener('click', () => this.reset());
    // A kept edit, opened: the editor shows it, and it runs, so that what runs is what is shown.
    elements.openEdit.addEventListener('click', () => {
      const program = sourcePane.shown;
      const source = program === null ? null : edits.edit(program);
      if (source !== null) {
        sourcePane.openEditor(program, source).then((opened) => opened && this.runEdited());
      }
    });
    // Run it again runs what ran; Try again loads (or compiles) it afresh.
    const { again, retry, stop } = status.buttons;
    again.addEventListener('click', () => {
      const { program, edit } = this.current;
      this.start(program, edit && { ...edit });
    });
    retry.addEventListener('click', () => {
      const { program, edit } = this.current;
      this.start(program, edit && { source: edit.source, stepping: edit.stepping, original: edit.original });
    });
    stop.addEventListener('click', () => {
      this.current?.interrupt('Stop');
      terminalPane.focus();
    });
  }

  // Shows `run` in `state` while it is the one on the terminal.
  say(run, state, detail) {
    if (this.current === run) {
      if (state === 'cancelled') {
        this.sourcePane.showCompiler('compiler.cancelled');
      }
      this.status.showRun(run, state, detail);
    }
  }

  // Runs `program` on the terminal: its prebuilt module, or (`edit`, see Run) the edited one. The
  // run on the terminal ends first. The prebuilt program runs beside its original source, the
  // edited one beside the editor.
  async start(program, edit = null) {
    this.current?.replace();
    this.sourcePane.closeSteppingView();
    // The prebuilt program is fetched and compiled (off the page's thread) while the page gets
    // the terminal ready.
    if (edit === null && window.crossOriginIsolated) {
      load(program.name);
    }
    this.sourcePane.show(program, { editor: edit !== null });
    // The list folds, as layout.js folds it, and the terminal comes on the screen.
    this.layout.choose();
    const run = new Run(program, edit, this.terminalPane.terminal, (...told) => this.say(...told));
    this.current = run;
    // A title the run before set, drawn after this run began, is not this one's.
    this.terminalPane.begin(() => {
      run.titled = true;
    });

    // The programs run beside the page, blocked in their reads (on a SharedArrayBuffer): for that
    // the page must be cross-origin isolated, as its server or its service worker makes it.
    if (!window.crossOriginIsolated) {
      run.enter('load-error', () => text('run.notIsolated'));
      return;
    }
    let module;
    if (edit !== null && edit.module === undefined) {
      run.enter('compiling');
      module = this.compiling.module(run, () => this.current === run);
    } else {
      run.enter('loading');
      module = edit?.module ?? load(program.name);
    }
    // The program runs in its folder, with the files it wrote at its runs before.
    let compiled;
    let files;
    try {
      [compiled, files] = await Promise.all([module, this.folders.files(folderOf(program))]);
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
    const stepping = edit?.stepping === true && this.current === run
      ? this.sourcePane.openSteppingView(run)
      : null;
    run.enter('running');
    run.execution = new ProgramRun(compiled, program.name, run.discipline, {
      files: [...files],
      // Into the folder of the program's name then (Rename moves a folder with its program).
      onFiles: (changed) => this.folders.set(folderOf(program), changed),
      onEnd: (outcome) => {
        stepping?.end();
        run.ended(outcome);
      },
      onState: (state) => run.enter(state),
      onStep: (report) => {
        const reply = stepping.atStep(report);
        run.enter('at-step', stepping.line);
        return reply;
      },
    });
  }

  // Compiles the editor's text and runs it on the terminal, in place of whatever runs there; the
  // text is kept, as at each change.
  runEdited() {
    const { shown, editor } = this.sourcePane;
    if (editor === null || shown === null) {
      return;
    }
    this.edits.keep(shown, editor.text);
    this.start(shown, { source: editor.text });
  }

  // Step: the source shown (the editor's text, or the original beside the prebuilt program),
  // compiled for stepping and started at its first line, with the stepping view in place of the
  // source until the next run.
  step() {
    const { shown, editor } = this.sourcePane;
    if (shown === null) {
      return;
    }
    if (editor !== null) {
      this.edits.keep(shown, editor.text);
      this.start(shown, { source: editor.text, stepping: true });
    } else if (this.edits.original(shown) !== undefined) {
      this.start(shown, { source: this.edits.original(shown), stepping: true, original: true });
    }
  }

  // Reset: the exercise's original source and its prebuilt program back.
  reset() {
    const { shown } = this.sourcePane;
    if (shown === null) {
      return;
    }
    this.edits.remove(shown);
    this.sourcePane.closeEditor();
    this.start(shown);
  }

  // No run on the terminal: the one there ends, its screen cleared.
  clear() {
    this.current?.replace();
    this.current = null;
    this.terminalPane.clear();
  }

  // Shows `program` with `source` in the editor, ready to Run (Ctrl-Enter), and `said` in the
  // status line: nothing runs, and the run on the terminal ends, its screen cleared.
  async showInEditor(program, source, said) {
    this.current?.replace();
    this.current = null;
    const shown = this.sourcePane.show(program);
    this.layout.choose();
    this.terminalPane.clear();
    this.status.show('idle', said);
    await shown;
    if (this.sourcePane.shown === program && await this.sourcePane.openEditor(program, source)) {
      this.sourcePane.editor.focus();
    }
  }
}
