// Every message the page and its workers exchange, in one place: the page and each worker import
// their names from here.
//
// A program's worker (program-worker.js), one a run, and the page (runner.js). The page sends one
// message, ProgramMessage.START {module, shared, args, environment, files, redirected}: the
// compiled module, the buffer they share (channel.js), the program's arguments and environment,
// its folder's files (pairs of a path and its bytes, or null: no folder), and whether its input
// and output are no terminal (a check's run). The worker then sends:
export const ProgramMessage = Object.freeze({
  START: 'start',
  OUTPUT: 'output', // there is output in the ring, and the page waits for it
  READ: 'read', // {size}: the program reads at most `size` bytes; the page replies with them
  // the pause begins: keys are one key each from now on; the page replies (with nothing) once
  // they are, and only then does the program write the pause's invitation
  BEGIN_KEY_WAIT: 'begin-key-wait',
  READ_KEY: 'read-key', // the pause waits for a key; the page replies (with nothing) at one
  END_KEY_WAIT: 'end-key-wait', // the pause is over
  // the program takes keys itself from now on (conio), without echo; the page replies (with
  // nothing) once it does
  BEGIN_KEYS: 'begin-keys',
  READ_KEYS: 'read-keys', // {size}: it waits for keys; the page replies with the bytes typed
  KEYS_WAITING: 'keys-waiting', // it asks whether a key is waiting; the page replies [1] or [0]
  END_KEYS: 'end-keys', // it takes lines again
  OUT_OF_MEMORY: 'out-of-memory', // the program found no more memory, and ends
  BEEP: 'beep', // {frequency, milliseconds}: a tone (Windows' Beep), which the program waits out
  // {text, caption, kind}: a message box (Windows' MessageBox, `kind` its MB_ type); the page
  // replies with the button chosen, a byte (IDOK 1, IDCANCEL 2, ... IDNO 7)
  MESSAGE_BOX: 'message-box',
  EXIT: 'exit', // {status}: the program has ended with this exit status
  // {message, reason, where, line}: it stopped with an error ('stack', 'load', or a fault:
  // 'division', 'overflow', 'bounds', 'abort' or 'trap'), in the program's function `where` when it
  // is known, at its file's `line` ("faults.cpp:29") when that is known too
  FAILED: 'failed',
  // A program built for stepping is at a step: {report}, the bytes of its report (stepping.h);
  // the page replies with the command (a byte: 0 Into, 1 Next, 2 Out, 3 Continue) and then a byte
  // a line, from line 0, 1 where a breakpoint is set.
  STEP: 'step',
  // A program run in a folder (START's `files`: pairs of a path and its bytes) has changed what is
  // in it: {files}, all of its files now, in the same pairs.
  FILES: 'files',
});

// The compiler's worker (compiler-worker.js), one for the page, and the page (compiler.js).
// The page sends, and the worker handles them one at a time, in the order they came:
//   WARM                          fetch the compiler and make it ready
//   COMPILE {id, file, source, own, stepping}  compile `source` (a text or its bytes) as `file`:
//                                 an edited exercise, or (`own`) a learner's own program; with
//                                 `stepping`, its stepping copy (stepping-copy.js)
//   CANCEL {id}                   that compile is no longer wanted (taken at once, not in turn)
// and the worker sends:
//   PROGRESS {done, total}        bytes of the compiler fetched so far
//   STAGE {key}                   what it does meanwhile, to show: the key of its text in
//                                 catalogue.js
//   READY {milliseconds}          warmed up
//   COMPILED {id, wasm, warnings, steps, milliseconds}  the program, as the bytes of its module;
//                                 `steps` {lines, functions} for a stepping build, else null
//   ERRORS {id, text}             what the compiler wrote; nothing built
//   FAILED {id, message}          the compiler itself could not run (no id: it could not start)
//   SUPERSEDED {id}               not compiled: a later compile came meanwhile, or it was
//                                 cancelled before it began
export const CompilerMessage = Object.freeze({
  WARM: 'warm',
  COMPILE: 'compile',
  CANCEL: 'cancel',
  PROGRESS: 'progress',
  STAGE: 'stage',
  READY: 'ready',
  COMPILED: 'compiled',
  ERRORS: 'errors',
  FAILED: 'failed',
  SUPERSEDED: 'superseded',
});
