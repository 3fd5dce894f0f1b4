// The page's server, in node alone: web/server.py serves only the folder it is given, lists no
// folder, answers a revalidation with 304 (the gzip path too) and keeps its headers and its
// connections; web/serve serves at one address and says so when that port is taken.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, utimesSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { gunzipSync, gzipSync } from 'node:zlib';

import { freePort, startServer } from './serving.js';

const ROOT = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const SERVER = path.join(ROOT, 'web/server.py');

// Starts web/server.py with `args` (see startServer).
const start = (args) => startServer('python3', ['-u', SERVER, ...args]);

// One request; resolves with its status, headers and body (as it came, not decoded).
function request(port, address, headers = {}, { method = 'GET', agent } = {}) {
  return new Promise((resolve, reject) => {
    const sent = http.request({ host: '127.0.0.1', port, path: address, method, headers, agent }, (response) => {
      const pieces = [];
      response.on('data', (piece) => pieces.push(piece));
      response.on('end', () => resolve({
        status: response.statusCode, headers: response.headers, body: Buffer.concat(pieces),
        reused: sent.reusedSocket,
      }));
    });
    sent.on('error', reject);
    sent.end();
  });
}

let work;
let site;
let served;

before(async () => {
  work = mkdtempSync(path.join(tmpdir(), 'exercises-server-'));
  site = path.join(work, 'site');
  mkdirSync(path.join(site, 'programs'), { recursive: true });
  mkdirSync(path.join(site, 'compiler'));
  mkdirSync(path.join(site, 'source', 'empty'), { recursive: true });
  writeFileSync(path.join(site, 'index.html'), '<!doctype html><title>page</title>\n');
  writeFileSync(path.join(site, 'app.js'), 'export const app = 1;\n'.repeat(50));
  writeFileSync(path.join(site, 'picture.png'), 'not compressed on the way');
  writeFileSync(path.join(site, 'programs', 'index.html'), 'a folder with a page of its own\n');
  // Made beforehand, and newer than the file: sent as it is, not compressed again.
  writeFileSync(path.join(site, 'compiler', 'llvm.wasm'), 'the compiler\n');
  writeFileSync(path.join(site, 'compiler', 'llvm.wasm.gz'), gzipSync('the compiler\n', { level: 9 }));
  utimesSync(path.join(site, 'compiler', 'llvm.wasm'), new Date(2026, 0, 1), new Date(2026, 0, 1));
  writeFileSync(path.join(work, 'outside.txt'), 'not part of the site\n');
  symlinkSync(path.join(work, 'outside.txt'), path.join(site, 'linked.txt'));
  symlinkSync(work, path.join(site, 'linked-folder'));
  served = await start(['--directory', site, '0']);
});

after(async () => {
  await served?.stop();
  rmSync(work, { recursive: true, force: true });
});

test('only the files of the folder given, and no folder listed', async () => {
  const cases = [
    ['/', 200, '<!doctype html><title>page</title>\n'],
    ['/index.html?query=1', 200, '<!doctype html><title>page</title>\n'],
    ['/programs/', 200, 'a folder with a page of its own\n'],
    ['/source/', 404],
    ['/source/empty/', 404],
    ['/source/empty', 404],
    ['/missing.js', 404],
    ['/../outside.txt', 404],
    ['/%2e%2e/outside.txt', 404],
    ['/programs/%2E%2E/%2e%2e/outside.txt', 404],
    ['/programs%2f..%2f..%2foutside.txt', 404],
    ['/linked.txt', 404],
    ['/linked-folder/outside.txt', 404],
    ['/index.html%00.txt', 404],
  ];
  for (const [address, status, body] of cases) {
    const answer = await request(served.port, address);
    assert.equal(answer.status, status, address);
    if (body !== undefined) {
      assert.equal(answer.body.toString(), body, address);
    }
    assert.doesNotMatch(answer.body.toString(), /not part of the site|Directory listing|empty\//, address);
    // Errors too come with the headers of the page.
    assert.equal(answer.headers['cross-origin-embedder-policy'], 'require-corp', address);
    assert.equal(answer.headers['cache-control'], 'no-cache', address);
  }
  // A folder with its page, named without its "/", is sent there: its relative addresses need it.
  const folder = await request(served.port, '/programs');
  assert.equal(folder.status, 301);
  assert.equal(folder.headers.location, '/programs/');
});

test('the folder is required, never the working folder by default', async () => {
  const failed = await start(['0']).then(async (server) => {
    await server.stop();
    return null;
  }, (error) => error);
  assert.notEqual(failed, null, 'served without --directory');
  assert.notEqual(failed.code, 0);
  assert.match(failed.said, /--directory/);
});

test('gzip to a browser that takes it, the compiler\'s gzip as the build made it', async () => {
  const plain = await request(served.port, '/app.js');
  assert.equal(plain.headers['content-encoding'], undefined);
  assert.equal(plain.body.toString(), 'export const app = 1;\n'.repeat(50));
  const zipped = await request(served.port, '/app.js', { 'Accept-Encoding': 'gzip, deflate' });
  assert.equal(zipped.headers['content-encoding'], 'gzip');
  assert.equal(zipped.headers['content-type'], 'text/javascript');
  assert.equal(zipped.headers.vary, 'Accept-Encoding');
  assert.equal(Number(zipped.headers['content-length']), zipped.body.length);
  assert.equal(gunzipSync(zipped.body).toString(), plain.body.toString());
  const compiler = await request(served.port, '/compiler/llvm.wasm', { 'Accept-Encoding': 'gzip' });
  assert.equal(compiler.headers['content-type'], 'application/wasm');
  assert.deepEqual(compiler.body, gzipSync('the compiler\n', { level: 9 }));
  // What gzip would not make smaller goes as it is.
  const picture = await request(served.port, '/picture.png', { 'Accept-Encoding': 'gzip' });
  assert.equal(picture.headers['content-encoding'], undefined);
  assert.equal(picture.body.toString(), 'not compressed on the way');
});

test('a revalidation of an unchanged file is 304, on the gzip path too; a changed file is sent again', async () => {
  for (const [address, encoding] of [['/app.js', {}], ['/app.js', { 'Accept-Encoding': 'gzip' }],
    ['/compiler/llvm.wasm', { 'Accept-Encoding': 'gzip' }], ['/picture.png', {}], ['/', { 'Accept-Encoding': 'gzip' }]]) {
    const what = `${address} ${JSON.stringify(encoding)}`;
    const first = await request(served.port, address, encoding);
    assert.equal(first.status, 200, what);
    assert.ok(first.headers.etag, what);
    assert.ok(first.headers['last-modified'], what);
    for (const validator of [{ 'If-None-Match': first.headers.etag },
      { 'If-None-Match': `"other", W/${first.headers.etag}` },
      { 'If-Modified-Since': first.headers['last-modified'] }]) {
      const again = await request(served.port, address, { ...encoding, ...validator });
      assert.equal(again.status, 304, `${what} ${JSON.stringify(validator)}`);
      assert.equal(again.body.length, 0, what);
      assert.equal(again.headers.etag, first.headers.etag, what);
      assert.equal(again.headers['cross-origin-opener-policy'], 'same-origin', what);
      assert.equal(again.headers['cache-control'], 'no-cache', what);
    }
    // Another tag, or a date before the file's, is no match.
    assert.equal((await request(served.port, address, { ...encoding, 'If-None-Match': '"other"' })).status, 200, what);
    assert.equal((await request(served.port, address, { ...encoding,
      'If-Modified-Since': new Date(Date.parse(first.headers['last-modified']) - 60000).toUTCString() })).status, 200, what);
  }
  // The gzip body and the plain one are not the same body: each has its own tag.
  const plain = await request(served.port, '/app.js');
  const zipped = await request(served.port, '/app.js', { 'Accept-Encoding': 'gzip' });
  assert.notEqual(plain.headers.etag, zipped.headers.etag);
  assert.equal((await request(served.port, '/app.js', { 'If-None-Match': zipped.headers.etag })).status, 200);

  const file = path.join(site, 'app.js');
  writeFileSync(file, 'export const app = 2;\n');
  utimesSync(file, new Date(), new Date(Date.now() + 5000));
  const changed = await request(served.port, '/app.js', { 'Accept-Encoding': 'gzip', 'If-None-Match': zipped.headers.etag,
    'If-Modified-Since': zipped.headers['last-modified'] });
  assert.equal(changed.status, 200);
  assert.equal(gunzipSync(changed.body).toString(), 'export const app = 2;\n');
});

test('HEAD is the headers alone', async () => {
  const head = await request(served.port, '/index.html', { 'Accept-Encoding': 'gzip' }, { method: 'HEAD' });
  const get = await request(served.port, '/index.html', { 'Accept-Encoding': 'gzip' });
  assert.equal(head.status, 200);
  assert.equal(head.body.length, 0);
  assert.equal(head.headers['content-length'], get.headers['content-length']);
  assert.equal(head.headers.etag, get.headers.etag);
});

test('the isolation headers with every response, none with --no-isolation-headers; one connection for many requests', async () => {
  const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
  const answers = [];
  for (const address of ['/', '/app.js', '/missing.js', '/compiler/llvm.wasm']) {
    answers.push(await request(served.port, address, { 'Accept-Encoding': 'gzip' }, { agent }));
  }
  agent.destroy();
  for (const answer of answers) {
    assert.equal(answer.headers['cross-origin-opener-policy'], 'same-origin');
    assert.equal(answer.headers['cross-origin-embedder-policy'], 'require-corp');
    assert.equal(answer.headers['cross-origin-resource-policy'], 'same-origin');
    assert.equal(answer.headers['cache-control'], 'no-cache');
  }
  assert.deepEqual(answers.map(({ reused }) => reused), [false, true, true, true]);

  const plain = await start(['--directory', site, '--no-isolation-headers', '0']);
  try {
    const answer = await request(plain.port, '/', { 'Accept-Encoding': 'gzip' });
    assert.equal(answer.status, 200);
    assert.equal(answer.headers['content-encoding'], 'gzip');
    for (const name of ['cross-origin-opener-policy', 'cross-origin-embedder-policy', 'cross-origin-resource-policy']) {
      assert.equal(answer.headers[name], undefined, name);
    }
    assert.equal(answer.headers['cache-control'], 'no-cache');
  } finally {
    await plain.stop();
  }
});

test('a port in use is said so, with status 1', async () => {
  const failed = await start(['--directory', site, String(served.port)]).then(async (server) => {
    await server.stop();
    return null;
  }, (error) => error);
  assert.notEqual(failed, null, 'served on a port in use');
  assert.equal(failed.code, 1);
  assert.equal(failed.said, `Port ${served.port} of 127.0.0.1 is in use.\n`);
});

// Runs a command of the checkout (web/serve, run) until it ends; its status and output.
function runScript(command, args) {
  return new Promise((resolve) => {
    const script = spawn(path.join(ROOT, command), args, { stdio: ['ignore', 'pipe', 'pipe'] });
    let output = '';
    script.stdout.on('data', (chunk) => { output += chunk; });
    script.stderr.on('data', (chunk) => { output += chunk; });
    const timer = setTimeout(() => script.kill(), 60000);
    script.on('exit', (code) => {
      clearTimeout(timer);
      resolve({ code, output });
    });
  });
}

// Held by this test where it is free: either way, it is in use while web/serve starts.
function hold(port) {
  return new Promise((resolve) => {
    const holder = net.createServer();
    holder.on('error', () => resolve({ close: async () => {} }));
    holder.listen(port, '127.0.0.1', () => resolve({ close: () => new Promise((done) => holder.close(done)) }));
  });
}

test('web/serve on a port in use, 8080 when none is given, names the option and serves on no other', async () => {
  const other = await freePort();
  for (const [port, command, args, named] of [[8080, 'web/serve', [], 'web/serve'],
    [other, 'web/serve', [String(other)], 'web/serve'], [8080, 'run', ['--web'], './run --web'],
    [other, 'run', ['--web', String(other)], './run --web'],
    [other, 'run', ['--web', '--course', path.join(ROOT, 'tests/course'), String(other)], './run --web'],
    [other, 'web/serve', ['--course', path.join(ROOT, 'tests/course'), String(other)], 'web/serve']]) {
    const holder = await hold(port);
    try {
      const { code, output } = await runScript(command, args);
      assert.equal(code, 1, output);
      assert.equal(output, `Port ${port} is in use: ${named} PORT serves on another.\n`);
    } finally {
      await holder.close();
    }
  }
  const { code, output } = await runScript('web/serve', ['80a']);
  assert.equal(code, 2);
  assert.equal(output, 'web/serve [PORT]: PORT is a number from 1 to 65535, not "80a".\n');
  // A course folder that is not there: nothing is built or served.
  const missing = await runScript('web/serve', ['--course', '/no/such/course']);
  assert.equal(missing.code, 2);
  assert.equal(missing.output, 'web/serve --course DIR: there is no folder /no/such/course\n');
});
