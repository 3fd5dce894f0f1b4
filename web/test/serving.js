// Starting and finding the page's servers, for their tests.
import { spawn } from 'node:child_process';
import net from 'node:net';

// A port nothing listens on now, as the system hands one out.
export function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// Starts `command` with `args`: resolves, once it says where it serves (as web/server.py prints
// it), with its port, its address and stop(), which ends it as Ctrl-C does and gives its status;
// rejects, when it ends first, with its status (code) and what it wrote on its standard error
// (said).
export function startServer(command, args) {
  const server = spawn(command, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  const ended = new Promise((resolve) => server.on('exit', (code, signal) => resolve(code ?? signal)));
  let said = '';
  server.stderr.on('data', (chunk) => { said += chunk; });
  return new Promise((resolve, reject) => {
    let seen = '';
    server.stdout.on('data', (chunk) => {
      seen += chunk;
      const found = /port (\d+) \((http:\/\/[^)]+)\)/.exec(seen);
      if (found !== null) {
        resolve({ port: Number(found[1]), address: found[2], stop: () => { server.kill('SIGINT'); return ended; } });
      }
    });
    ended.then((code) => reject(Object.assign(new Error(`${command} ended with ${code}: ${seen}${said}`),
      { code, said })));
  });
}
