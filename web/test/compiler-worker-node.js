// The page's compiler worker (compiler-worker.js, as the site has it) in a thread of Node.js: the
// browser's few names it uses (self, postMessage, onmessage, fetch) given it over the thread's
// port and the site's files, so that a test compiles with the worker's own code.
import { readFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import { parentPort, workerData } from 'node:worker_threads';

globalThis.self = globalThis;
globalThis.postMessage = (message, transfer) => parentPort.postMessage(message, transfer);
globalThis.fetch = async (url) => {
  try {
    return new Response(await readFile(fileURLToPath(new URL(url))));
  } catch {
    return new Response(null, { status: 404, statusText: 'Not Found' });
  }
};
await import(workerData.worker);
// What was sent while the worker loaded waits in the port until this listens.
parentPort.on('message', (data) => globalThis.onmessage({ data }));
