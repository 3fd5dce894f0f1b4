// The ring of a program's output (channel.js) between a writer in a thread of its own, as the
// program's worker writes, and a reader that takes it out only when told there is some, as the
// page does: every byte arrives, in order, whatever the sizes of the writes, a write larger than
// the ring among them, and however slowly the reader draws.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { Worker } from 'node:worker_threads';

import { CONTROL_BYTES, REPLY_BYTES, RingReader, views } from '../../channel.js';

const RING = 64 * 1024;

// The writer: writes `sizes` bytes, one write each, bytes counting up modulo 251 across writes.
const WRITER = `
  const { workerData, parentPort } = require('node:worker_threads');
  import(workerData.channel).then(({ putIntoRing, views }) => {
    const channel = views(workerData.shared, workerData.ring);
    let next = 0;
    for (const size of workerData.sizes) {
      const bytes = new Uint8Array(size);
      for (let k = 0; k < size; ++k) {
        bytes[k] = next;
        next = (next + 1) % 251;
      }
      putIntoRing(channel, bytes, () => parentPort.postMessage('output'));
    }
    parentPort.postMessage('done');
  });
`;

// Runs the writer against a reader that takes at most `piece` bytes at a time, and after each
// piece waits `delay` ms (the terminal drawing) before it takes more; the bytes read.
function transfer(sizes, { piece = 16 * 1024, delay = 0 } = {}) {
  const shared = new SharedArrayBuffer(CONTROL_BYTES + REPLY_BYTES + RING);
  const reader = new RingReader(views(shared, RING));
  const total = sizes.reduce((sum, size) => sum + size, 0);
  const received = new Uint8Array(total);
  let at = 0;
  return new Promise((resolve, reject) => {
    let taking = false;
    let writerDone = false;
    const worker = new Worker(WRITER, {
      eval: true,
      workerData: { shared, sizes, ring: RING, channel: new URL('../../channel.js', import.meta.url).href },
    });
    const timer = setTimeout(() => {
      worker.terminate();
      reject(new Error(`stalled after ${at} of ${total} bytes`));
    }, 20000);
    const finish = () => {
      if (writerDone && at === total) {
        clearTimeout(timer);
        worker.terminate();
        resolve(received);
      }
    };
    const take = () => {
      const bytes = reader.take(piece);
      if (bytes === null) {
        taking = false;
        finish();
        return;
      }
      received.set(bytes, at);
      at += bytes.length;
      setTimeout(take, delay);
    };
    worker.on('message', (message) => {
      if (message === 'done') {
        writerDone = true;
        finish();
      } else if (!taking) {
        taking = true;
        take();
      }
    });
    worker.on('error', reject);
  });
}

function expected(total) {
  return Uint8Array.from({ length: total }, (_, k) => k % 251);
}

test('every byte arrives in order, a single write larger than the ring among them', async (t) => {
  for (const [what, sizes, reading] of [
    ['one write of 2 MB', [2 * 1024 * 1024], {}],
    ['one write of 2 MB, read slowly', [2 * 1024 * 1024], { piece: 4096, delay: 1 }],
    ['a write the size of the ring, then one byte', [RING, 1], {}],
    ['many small writes', Array.from({ length: 5000 }, (_, k) => 1 + (k % 97)), { piece: 1000 }],
  ]) {
    await t.test(what, async () => {
      const total = sizes.reduce((sum, size) => sum + size, 0);
      const received = await transfer(sizes, reading);
      assert.equal(received.length, total);
      assert.ok(Buffer.from(received).equals(Buffer.from(expected(total))), 'the bytes, in order');
    });
  }
});
