// The status line below the terminal: what the run on it does now, or how it ended, in the page's
// language (again at a change of it), with the buttons of its state: Stop while a run is live, Run
// it again and Another exercise once it is over, Try again when its program could not be loaded.
// It is the one polite live region of the page's own.
import { show, text } from './catalogue.js';

// The states of a run. It starts loading its program (or compiling the edited one), then runs,
// waiting now and then for a line, a key or (a stepped run) at a step, and ends in one of the
// final states; or another run takes the terminal from it ('replaced'), and nothing of it is
// shown from then on. With no run on the terminal the line is 'idle'.
export const LIVE = new Set(['loading', 'compiling', 'running', 'reading', 'paused', 'key', 'at-step']);
export const OVER = new Set(['ended', 'interrupted', 'failed']);

// How a run was interrupted, as the line says it: the Stop button by its name, else the keys.
const how = (by) => (by === 'Stop' ? text('button.stop') : by);

// A failed run's detail: how it failed, or that and (a stepped program's calls that ran out of
// stack) how deep they went.
const failureOf = (detail) => (typeof detail === 'object' && detail !== null ? detail : { failure: detail });
// How a run that failed says why, by its kind of failure.
const FAILED = { memory: 'run.outOfMemory', stack: 'run.outOfStack', division: 'run.divisionByZero',
  overflow: 'run.divisionOverflow', bounds: 'run.outOfBounds', abort: 'run.aborted' };

// What a run says in each state, given the state's detail: [the key of its text (or a function
// of the detail that gives it), the key when the run is of an edited exercise (none: the same),
// the values of its text beside the program's name].
const SAYS = {
  loading: ['run.loading', 'run.loadingEdited'],
  compiling: ['run.compiling', 'run.compilingEdited'],
  running: ['run.running', 'run.runningEdited'],
  reading: ['run.reading', 'run.readingEdited'],
  paused: ['run.paused', 'run.pausedEdited'],
  key: ['run.key', 'run.keyEdited'],
  'at-step': ['run.stepped', 'run.steppedEdited', (line) => ({ line })],
  ended: [(status) => (status === 0 ? 'run.ended' : 'run.endedWithStatus'), null, (status) => ({ status })],
  interrupted: [(by) => (by === 'Stop' ? 'run.stopped' : 'run.interrupted'), null,
    (by) => ({ stop: how(by) })],
  // (A fault's detail may name the function it happened in, `where`, and its file's line there.)
  failed: [(detail) => {
    const { failure, depth } = failureOf(detail);
    return depth !== undefined && failure === 'stack' ? 'run.outOfStackAt' : FAILED[failure] ?? 'run.trap';
  }, null, (detail) => {
    const { depth, where, line } = failureOf(detail);
    const place = line ? text('run.inFunctionAt', { function: where, line }) : text('run.inFunction', { function: where });
    return { depth, where: where ? place : '' };
  }],
  'load-error': ['run.loadError', null,
    (problem) => ({ problem: typeof problem === 'function' ? problem() : problem })],
  'compile-error': ['run.compileError', 'run.compileErrorEdited'],
  cancelled: ['run.cancelled', 'run.cancelledEdited', (by) => ({ how: how(by) })],
};

// Every state the line shows: a run's, and 'idle'.
export const STATES = Object.freeze([...Object.keys(SAYS), 'idle']);

// What `run` says in `state` with its `detail`: its program's name, and whether it is an edited
// exercise (a program of the learner's own is always compiled, and is no exercise edited).
export function describe(run, state, detail) {
  const says = SAYS[state];
  if (says === undefined) {
    throw new Error(`no such state: ${state}`);
  }
  const [key, editedKey, values = () => ({})] = says;
  const edited = run.edit !== null && run.edit.original !== true && run.program.own !== true;
  const chosen = edited && editedKey ? editedKey : key;
  const filled = { name: run.program.name, ...values(detail) };
  return text(typeof chosen === 'function' ? chosen(detail) : chosen, filled);
}

export class RunStatus {
  // The line `status` with its text `statusText`, and the buttons of its states.
  constructor(status, statusText, { again, retry, another, stop }) {
    this.status = status;
    this.statusText = statusText;
    this.buttons = { again, retry, another, stop };
  }

  // The line in `state`, saying what `say()` returns (the text of no run: 'idle'), for the run
  // numbered `number`.
  show(state, say, number = 0) {
    const { again, retry, another, stop } = this.buttons;
    this.status.dataset.state = state;
    this.status.dataset.run = String(number);
    show(this.statusText, say);
    again.hidden = !OVER.has(state);
    retry.hidden = state !== 'load-error';
    another.hidden = !OVER.has(state) && state !== 'load-error';
    stop.hidden = !LIVE.has(state);
  }

  // `run` in `state` with its `detail`; Try again takes the focus when it could not be loaded.
  showRun(run, state, detail) {
    this.show(state, () => describe(run, state, detail), run.number);
    if (state === 'load-error') {
      this.buttons.retry.focus();
    }
  }

  // The line says what the learner's last action did (copied, saved, renamed), in its state.
  say(key, values = {}) {
    show(this.statusText, key, values);
  }
}
