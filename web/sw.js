// The page's service worker. On a host that does not send the headers that make the page
// cross-origin isolated (as SharedArrayBuffer needs), it adds them to every response of the
// site; and it keeps every file of the site in the Cache Storage, so that the page opens, and
// every exercise runs, with the server gone. It asks the network first, keeping the cache up to
// date with what the network gave (a rebuilt page is seen at the next load), but a network that
// has not answered within NETWORK_TIMEOUT is not waited for: the kept copy answers. Only the
// site's own files are kept, and only as the site itself gave them (not a redirect elsewhere, as
// a captive portal answers).
//
// A new build's worker waits until the page is loaded again (a reload, or a new visit) before it
// takes over, so that one page never mixes the files of two builds; at its activation it deletes
// what the page no longer uses (the caches of older builds and of older compilers, and what the
// compiler's cache holds of files its build no longer has).
//
// The compiler the page runs for an edited exercise (compiler/, tens of MB) is not fetched at the
// install: the page fetches it when the learner first edits, and the worker keeps it then, in a
// cache of its own under the compiler's version, which a new build of the page keeps as long as
// the version stays. It is taken from that cache first, not asked for again.

// The build puts the site's files here (every one, relative to this file, but the compiler's) and
// their version, a hash of their contents: a new build is a new worker, with a cache of its own.
// The compiler's files and version are in SITE.compiler.
const SITE = @SITE_FILES@;

const CACHE_PREFIX = 'exercises-';
const CACHE = `${CACHE_PREFIX}${SITE.version}`;
const COMPILER_PREFIX = 'compiler-';
const COMPILER_CACHE = `${COMPILER_PREFIX}${SITE.compiler.version}`;
const ISOLATION_HEADERS = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
  'Cross-Origin-Resource-Policy': 'same-origin',
};
// How long a request waits for the network before the kept copy answers it, in milliseconds.
const NETWORK_TIMEOUT = 3000;
// Where an older build's compiler worker kept the precompiled headers it built itself (the build
// makes them now, and they are compiler files): deleted at the activation.
const OLD_PRECOMPILED_CACHE = 'precompiled-headers';
// Responses that have no body, whatever they came with.
const NULL_BODY_STATUSES = new Set([101, 103, 204, 205, 304]);

// A part of a path with every character but letters, digits and - _ . ! ~ * ' ( ) escaped, however
// it came: "stdc++.h" and "stdc%2B%2B.h" are one file.
const escapedOnce = (part) => {
  try {
    return encodeURIComponent(decodeURIComponent(part));
  } catch {
    return part;
  }
};
// The address a file is kept under; the query of a request does not count, nor how its path was
// escaped.
const keyOf = (address) => {
  const url = new URL(address, self.registration.scope);
  url.search = '';
  url.hash = '';
  url.pathname = url.pathname.split('/').map(escapedOnce).join('/');
  return url.href;
};
const fileAddress = (file) => keyOf(file.split('/').map(encodeURIComponent).join('/'));
// The folder itself is the page as well as index.html.
const KEPT = new Set(['./', ...SITE.files].map(fileAddress));
const COMPILER = new Set(SITE.compiler.files.map(fileAddress));

// A response that is the site's own file: from this origin, not redirected (a captive portal
// sends its own page so), and whole.
const genuine = (response) => response.status === 200 && response.type === 'basic' &&
  !response.redirected && new URL(response.url).origin === self.location.origin;

self.addEventListener('install', (event) => {
  event.waitUntil(
    (async () => {
      // Revalidated, not taken from the browser's HTTP cache as they may stand there; an install
      // that gets anything but the site's files fails, and the worker before it stays.
      const responses = await Promise.all([...KEPT].map(async (address) => {
        const response = await fetch(new Request(address, { cache: 'no-cache' }));
        if (!genuine(response)) {
          throw new Error(`${address}: not the site's file (${response.status}, ${response.url})`);
        }
        return [address, response];
      }));
      const cache = await caches.open(CACHE);
      await Promise.all(responses.map(([address, response]) => cache.put(address, response)));
    })(),
  );
});

// Sent by the worker before it, when the one page it serves loads again: taking over then mixes
// no two builds in one page.
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') {
    self.skipWaiting();
  }
});

self.addEventListener('activate', (event) => {
  // The pages open now are taken over at once, but not waited for: a program's worker that waits
  // for a line of input (blocked in Atomics.wait) cannot answer, and Firefox would hold the
  // activation, and with it every load of the page, a reload too, until it does. One not taken
  // over is served by this worker at its next load.
  self.clients.claim().catch(() => {});
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys()) {
        if ((name.startsWith(CACHE_PREFIX) && name !== CACHE) ||
            (name.startsWith(COMPILER_PREFIX) && name !== COMPILER_CACHE)) {
          await caches.delete(name);
        }
      }
      await caches.delete(OLD_PRECOMPILED_CACHE);
      // The compiler's files that this build no longer has (the modules of an older build, whose
      // folder is named after their contents).
      const compiler = await caches.open(COMPILER_CACHE);
      for (const request of await compiler.keys()) {
        if (!COMPILER.has(request.url)) {
          await compiler.delete(request);
        }
      }
    })(),
  );
});

// The response with the isolation headers added.
function isolated(response) {
  // A redirect a navigation is to follow itself cannot be rebuilt; nor does it need them.
  if (response.type === 'opaqueredirect' || response.status === 0) {
    return response;
  }
  const headers = new Headers(response.headers);
  for (const [name, value] of Object.entries(ISOLATION_HEADERS)) {
    headers.set(name, value);
  }
  const body = NULL_BODY_STATUSES.has(response.status) ? null : response.body;
  return new Response(body, { status: response.status, statusText: response.statusText, headers });
}

// A file of the compiler: from its cache, or fetched, given as it comes, and put there.
async function compilerFile(event, request, key) {
  const cache = await caches.open(COMPILER_CACHE);
  const cached = await cache.match(key);
  if (cached !== undefined) {
    return isolated(cached);
  }
  const response = await fetch(request);
  if (genuine(response)) {
    event.waitUntil(cache.put(key, response.clone()));
  }
  return isolated(response);
}

// Set when the network has let a request of the site wait NETWORK_TIMEOUT: the next ones are
// answered from the cache at once, and asked of the network beside, until it answers one again.
let networkSlow = false;
// The new build's worker this one has asked to take over.
let askedToTakeOver = null;

const after = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

async function respond(event) {
  const { request } = event;
  const key = keyOf(request.url);
  if (request.method === 'GET' && COMPILER.has(key)) {
    return compilerFile(event, request, key);
  }
  if (request.method !== 'GET' || !KEPT.has(key)) {
    return isolated(await fetch(request));
  }
  // A new build's worker is waiting, and this page, the only one it would take from the worker
  // before, loads again: it takes over, and the page loads once more, through it. Once for each
  // new worker: one that does not take over is not asked again, so that the page never reloads
  // for ever.
  const { waiting } = self.registration;
  if (request.mode === 'navigate' && waiting !== null && waiting !== askedToTakeOver &&
      (await self.clients.matchAll()).length <= 1) {
    askedToTakeOver = waiting;
    waiting.postMessage('take-over');
    // (With no icon, not to have the browser ask for one for this moment's page.)
    return isolated(new Response('<!doctype html><link rel="icon" href="data:,">\n',
      { headers: { Refresh: '0', 'Content-Type': 'text/html' } }));
  }
  const answered = fetch(request).then((response) => {
    networkSlow = false;
    if (genuine(response)) {
      const copy = response.clone();
      event.waitUntil(caches.open(CACHE).then((cache) => cache.put(key, copy)));
    }
    return { response };
  }, (error) => ({ error }));
  const first = await Promise.race([answered, after(networkSlow ? 0 : NETWORK_TIMEOUT)]);
  if (first?.response !== undefined) {
    return isolated(first.response);
  }
  const cached = await caches.match(key, { cacheName: CACHE });
  if (cached === undefined) {
    // Nothing kept: the network's answer, whenever it comes.
    const { response, error } = await answered;
    if (error !== undefined) {
      throw error;
    }
    return isolated(response);
  }
  if (first === undefined) {
    networkSlow = true;
    // The network's answer, when it comes, is kept for the next load.
    event.waitUntil(answered);
  }
  return isolated(cached);
}

self.addEventListener('fetch', (event) => {
  if (new URL(event.request.url).origin === self.location.origin) {
    event.respondWith(respond(event));
  }
});
