// Registers the page's service worker (sw.js), which makes the page work offline and isolated:
// it keeps the site's files for use without the server, and on a host that does not send the
// headers that make the page cross-origin isolated, it adds them. Such a host's first visit comes
// up without them: once the worker has taken the page over, the page reloads itself, once. If it
// still is not isolated after that, it goes on without. Nothing happens where service workers are
// not available (a file: address, an origin that is not secure).
(() => {
  if (!('serviceWorker' in navigator) || !window.isSecureContext ||
      !/^https?:$/.test(location.protocol)) {
    return;
  }
  // Where the host sends the headers, the worker is a help, not a need: it is registered two
  // seconds after the page has loaded, so that its first install (every file of the site) does
  // not slow down the start of the exercise chosen first.
  const register = () => navigator.serviceWorker.register('sw.js').catch(() => {});
  if (window.crossOriginIsolated) {
    window.addEventListener('load', () => setTimeout(register, 2000), { once: true });
  } else {
    register();
  }

  const RELOADED = 'exercises-isolation-reloaded';
  let storage;
  try {
    storage = window.sessionStorage;
    if (window.crossOriginIsolated) {
      storage.removeItem(RELOADED);
      return;
    }
    if (storage.getItem(RELOADED) !== null) {
      return;
    }
  } catch {
    // No session storage, no way to tell a reload from a first visit: no reload.
    return;
  }
  const reload = () => {
    storage.setItem(RELOADED, 'true');
    location.reload();
  };
  if (navigator.serviceWorker.controller !== null) {
    reload();
  } else {
    navigator.serviceWorker.addEventListener('controllerchange', reload, { once: true });
  }
})();
