// The page's side of the compiler's worker (compiler-worker.js): it starts the worker, tells how
// far the compiler has come, and hands over the sources to compile, one at a time, in order.
import { text } from './catalogue.js';
import { withoutExceptions } from './diagnostics.js';
import { CompilerMessage as Message } from './messages.js';

// A compile that the page no longer waits for (a later Run, Ctrl-C or Stop).
export class CompileCancelled extends Error {}

// How long the compiler waits for the page's service worker to take the page over at its first
// install, in milliseconds.
const TAKE_OVER_WAIT = 30000;

// Resolves when the page's service worker (sw.js) controls the page, or when none is coming: a
// worker keeps the service worker its page had when it started, and only through it are the
// compiler's files kept for use without the server. At the page's first visit the service worker
// is still installing when the learner may already ask for the compiler; it is registered now
// (sw-register.js does so later, not to slow down the first exercise's start), and waited for.
async function underServiceWorker() {
  const container = navigator.serviceWorker;
  if (container === undefined || container.controller !== null) {
    return;
  }
  let registration;
  try {
    registration = await container.register('sw.js');
  } catch {
    return; // none here (a file: address)
  }
  const { installing } = registration;
  // An active worker that does not control the page (a reload that bypassed it) takes it only
  // at the next load.
  if (installing === null || registration.active !== null) {
    return;
  }
  await new Promise((resolve) => {
    container.addEventListener('controllerchange', resolve, { once: true });
    installing.addEventListener('statechange', () => {
      if (installing.state === 'redundant') {
        resolve();
      }
    });
    setTimeout(resolve, TAKE_OVER_WAIT);
  });
}

// The compiler's worker, started once the page is under its service worker; what is posted to it
// before is sent then, in order.
class CompilerWorker {
  constructor(onmessage, onerror) {
    this.worker = null;
    this.queue = [];
    this.terminated = false;
    underServiceWorker().then(() => {
      if (this.terminated) {
        return;
      }
      this.worker = new Worker(new URL('./compiler-worker.js', import.meta.url), { type: 'module' });
      this.worker.onmessage = onmessage;
      this.worker.onerror = onerror;
      for (const message of this.queue) {
        this.worker.postMessage(message);
      }
      this.queue = null;
    });
  }

  postMessage(message) {
    if (this.worker !== null) {
      this.worker.postMessage(message);
    } else if (!this.terminated) {
      this.queue.push(message);
    }
  }

  terminate() {
    this.terminated = true;
    this.worker?.terminate();
  }
}

// The compiler in its worker, started at the first call of warm() (the learner's first edit):
// it fetches the compiler, telling `onProgress(say)` how far it has come (say() is the text, in
// the page's language at the time it is called), and gets it ready.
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
    this.worker = new CompilerWorker(({ data }) => this.received(data), (event) => {
      event.preventDefault();
      const problem = event.message || text('compiler.noMessage');
      this.lost(() => text('compiler.workerStopped', { problem }));
    });
    this.onProgress(() => text('compiler.fetching'));
    this.worker.postMessage({ type: Message.WARM });
  }

  // A worker that has stopped is started afresh at the next compile. `problem` is the worker's
  // message, or a function that says it in the page's language.
  lost(problem) {
    this.worker?.terminate();
    this.worker = null;
    this.ready = false;
    const said = () => (typeof problem === 'function' ? problem() : problem);
    this.onProgress(() => text('compiler.notStarted', { problem: said() }));
    for (const { reject } of this.waiting.values()) {
      reject(new Error(said()));
    }
    this.waiting.clear();
  }

  received(message) {
    const megabytes = (bytes) => (bytes / 1e6).toFixed(0);
    switch (message.type) {
      case Message.PROGRESS:
        this.onProgress(() =>
          text('compiler.fetched', { done: megabytes(message.done), total: megabytes(message.total) }));
        return;
      case Message.STAGE:
        this.onProgress(() => text(message.key));
        return;
      case Message.READY:
        this.ready = true;
        this.onProgress(() => text('compiler.ready'));
        return;
      case Message.FAILED:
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
    if (message.type === Message.FAILED) {
      waiting.reject(new Error(message.message));
    } else if (message.type === Message.SUPERSEDED) {
      waiting.reject(new CompileCancelled('a later Run took its place'));
    } else {
      waiting.resolve(message);
    }
  }

  // Compiles `source` (a text, or its bytes; named `file` in the compiler's messages): an edited
  // exercise, or with `own` a learner's own program, which has Windows' headers; with `stepping`
  // its stepping build. The result is {wasm, warnings, steps} (warnings the compiler's text,
  // empty when it wrote nothing; steps those of a stepping build, else null) or {errors}. An
  // abort of `signal` cancels it: the promise is rejected with CompileCancelled at once, and the
  // worker drops the compile if it has not begun it (one under way runs to its end, unseen).
  compile(file, source, signal, options = {}) {
    return this.compileOnce(file, source, signal, options).catch((error) => {
      if (error instanceof CompileCancelled || signal?.aborted || this.waiting.size > 0) {
        throw error;
      }
      // The compiler itself stopped on this source (an engine's fault inside its module, seen
      // in WebKit with a large one): once more, in a worker of its own.
      console.info(`The compiler stopped (${error.message}); compiling again in a new worker.`);
      this.worker?.terminate();
      this.worker = null;
      this.ready = false;
      return this.compileOnce(file, source, signal, options);
    });
  }

  compileOnce(file, source, signal, { own = false, stepping = false } = {}) {
    this.warm();
    const id = this.next++;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject });
      this.worker.postMessage({ type: Message.COMPILE, id, file, source, own, stepping });
      signal?.addEventListener('abort', () => {
        if (this.waiting.delete(id)) {
          this.worker?.postMessage({ type: Message.CANCEL, id });
          reject(new CompileCancelled('cancelled'));
        }
      }, { once: true });
    }).then((message) => (message.type === Message.ERRORS
      ? { errors: withoutExceptions(message.text) }
      : { wasm: message.wasm, warnings: message.warnings ?? '', steps: message.steps ?? null }));
  }
}
