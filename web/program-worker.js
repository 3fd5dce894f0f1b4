// One program run, in a worker of its own: the program (a wasm32-wasi module) runs here from
// start to end (program-runtime.js), so that the page stays free whatever it computes. Its
// standard output goes into a ring the page empties as it draws (channel.js); a read waits here,
// blocked, until the page hands over a line. The messages both ways are those of messages.js.
// The page ends the run at any moment by ending the worker. A program given a folder's files runs
// in that folder, and tells the page what it has changed there (program-runtime.js).
import { LENGTH, putIntoRing, REPLY, views } from './channel.js';
import { ProgramMessage as Message } from './messages.js';
import { runProgram } from './program-runtime.js';

onmessage = async ({ data: start }) => {
  if (start.type !== Message.START) {
    return;
  }
  const channel = views(start.shared);
  const wake = () => postMessage({ type: Message.OUTPUT });
  const ended = await runProgram(start.module, {
    args: start.args,
    environment: start.environment,
    files: start.files ?? null,
    redirected: start.redirected === true,
    // Asks the page and waits, blocked, for its reply.
    ask: (message) => {
      postMessage(message);
      const { control, reply } = channel;
      Atomics.wait(control, REPLY, 0);
      Atomics.store(control, REPLY, 0);
      return reply.slice(0, Atomics.load(control, LENGTH));
    },
    tell: (message) => postMessage(message),
    write: (bytes) => putIntoRing(channel, bytes, wake),
    largestReply: channel.reply.length,
  });
  postMessage(ended.status === undefined
    ? { type: Message.FAILED, reason: ended.reason, message: ended.message, depth: ended.depth,
        where: ended.where ?? null, line: ended.line ?? null }
    : { type: Message.EXIT, status: ended.status });
};
