// A program built for stepping by the page's own compiler worker (compiler-worker.js, as the site
// has it, in a thread: compiler-worker-node.js), run under Node.js by the page's own runtime
// (program-runtime.js), with a scripted learner at its stops: `answer(report, stops)` gets each
// stop's report (the line, the call stack, the variables) and gives the next command ('into',
// 'next', 'out', 'run' or 'more') and, optionally, the lines with a breakpoint (else those given
// last). Standard input is `input`, standard output is kept.
import { Worker } from 'node:worker_threads';
import { CompilerMessage, ProgramMessage as Message } from '../../build/web/site/messages.js';
import { runProgram } from '../../build/web/site/program-runtime.js';
import { replyOf, reportOf, summary } from '../../build/web/site/stepping-report.js';

const SITE = new URL('../../build/web/site/', import.meta.url);
let compiler = null;
let compiles = Promise.resolve();
let lastId = 0;

// `source` (a text or its bytes) compiled as `file` by the page's compiler worker, as the page
// asks it: an exercise's edit, or (`own`) a learner's own program; with `stepping`, for stepping.
// {wasm, steps, warnings, milliseconds}; it fails with the compiler's messages. One at a time, as
// the worker drops a compile asked for before the last.
export function compile(file, source, { own = false, stepping = false } = {}) {
  if (compiler === null) {
    compiler = new Worker(new URL('./compiler-worker-node.js', import.meta.url),
      { workerData: { worker: new URL('compiler-worker.js', SITE).href } });
    compiler.unref();
  }
  const id = ++lastId;
  const done = compiles.then(() => new Promise((resolve, reject) => {
    const heard = (message) => {
      if (message.id !== id) {
        return;
      }
      if (message.type === CompilerMessage.COMPILED) {
        resolve(message);
      } else if ([CompilerMessage.ERRORS, CompilerMessage.FAILED, CompilerMessage.SUPERSEDED].includes(message.type)) {
        reject(new Error(`${file} did not compile: ${message.text ?? message.message ?? message.type}`));
      } else {
        return;
      }
      compiler.off('message', heard);
    };
    compiler.on('message', heard);
    compiler.postMessage({ type: CompilerMessage.COMPILE, id, file, source, own, stepping });
  }));
  compiles = done.catch(() => {});
  return done;
}

// Runs `wasm` (the bytes of the module, or the module) to its end: {output, stops, status,
// readAfter}, with every stop's report and the output written before it, and how many stops came
// before the first read.
export async function steppedRun(wasm, { input = '', answer, args = ['program'], encoding = 'utf-8' }) {
  const stops = [];
  let output = '';
  let pending = Buffer.from(input, 'latin1');
  let readAfter = null;
  let breakpoints = [];
  const decoder = new TextDecoder();
  const replies = {
    [Message.READ]: ({ size }) => {
      readAfter ??= stops.length;
      const bytes = pending.subarray(0, size);
      pending = pending.subarray(bytes.length);
      return new Uint8Array(bytes);
    },
    [Message.BEGIN_KEY_WAIT]: () => new Uint8Array(),
    [Message.READ_KEY]: () => new Uint8Array(),
    [Message.BEGIN_KEYS]: () => new Uint8Array(),
    [Message.READ_KEYS]: () => new Uint8Array(),
    [Message.KEYS_WAITING]: () => new Uint8Array([0]),
    // Read and answered as the page reads and answers them (stepping-report.js).
    [Message.STEP]: ({ report: bytes }) => {
      const report = reportOf(bytes, encoding);
      report.output = output;
      stops.push(report);
      const told = answer(report, stops);
      breakpoints = told.breakpoints ?? breakpoints;
      return replyOf(told.command, breakpoints);
    },
  };
  const ended = await runProgram(wasm, {
    args,
    ask: (message) => replies[message.type](message),
    tell: () => {},
    write: (bytes) => {
      output += decoder.decode(bytes, { stream: true });
    },
    largestReply: 64 * 1024,
  });
  if (ended.status === undefined) {
    throw Object.assign(new Error(`the program stopped with an error (${ended.reason}): ${ended.message}`), { ended });
  }
  return { output, stops, status: ended.status, readAfter };
}

// The value of variable `name` at stop `report`, on one line as the page shows it (a class's
// members, a container's elements: summary()).
export const valueOf = (report, name) => {
  const variable = report.variables.find((candidate) => candidate.name === name);
  return variable === undefined ? undefined : summary(variable.value, Infinity);
};
