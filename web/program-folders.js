// The folder of each program on the page, kept in the browser (IndexedDB): what a program writes
// in it is there at its next run, and a file the learner adds (a program's input data) is there
// for it to read. A folder is its files, by their paths ('scores.txt', 'data/in.txt'), each its
// bytes. An exercise's folder is named after it, a learner's own program's `own/NAME`; Rename
// moves a program's folder with it and Delete deletes it. Storage the browser refuses keeps the
// folders as long as the page stays open.

const DATABASE = 'program-folders';
const STORE = 'folders';

// The name of `program`'s folder.
export const folderOf = (program) => (program.own ? `own/${program.name}` : program.name);

// The promise of `request`'s result.
const done = (request) => new Promise((resolve, reject) => {
  request.onsuccess = () => resolve(request.result);
  request.onerror = () => reject(request.error);
});

export class ProgramFolders {
  // `database` is the browser's indexedDB (null: none, as where storage is refused).
  constructor(database) {
    this.folders = new Map(); // by name, the promise of each folder read: a Map of path to bytes
    this.listeners = [];
    this.store = null;
    if (database !== null) {
      this.store = new Promise((resolve) => {
        let request;
        try {
          request = database.open(DATABASE, 1);
        } catch {
          resolve(null);
          return;
        }
        request.onupgradeneeded = () => request.result.createObjectStore(STORE);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => resolve(null);
        request.onblocked = () => resolve(null);
      });
    }
  }

  // Calls `listener(name)` whenever the folder `name` has changed.
  onChange(listener) {
    this.listeners.push(listener);
  }

  // The store's object store, for `mode`, or null when the browser keeps none.
  async objects(mode) {
    const store = await this.store;
    return store === null || store === undefined ? null : store.transaction(STORE, mode).objectStore(STORE);
  }

  // The files of the folder `name`: a Map of path to bytes (the page's own copy: not to change).
  files(name) {
    if (!this.folders.has(name)) {
      this.folders.set(name, (async () => {
        try {
          const objects = await this.objects('readonly');
          const kept = objects === null ? undefined : await done(objects.get(name));
          return new Map(kept ?? []);
        } catch {
          return new Map();
        }
      })());
    }
    return this.folders.get(name);
  }

  // The folder `name` holds `files` (pairs of a path and its bytes, or a Map), and only them.
  async set(name, files) {
    const folder = new Map(files);
    this.folders.set(name, Promise.resolve(folder));
    this.changed(name);
    try {
      const objects = await this.objects('readwrite');
      if (objects !== null) {
        await done(folder.size === 0 ? objects.delete(name) : objects.put([...folder], name));
      }
    } catch {
      // Kept for as long as the page is open.
    }
  }

  // Puts `bytes` into the folder `name` as `path` (in the place of a file of that path).
  async add(name, path, bytes) {
    const folder = new Map(await this.files(name));
    folder.set(path, bytes);
    await this.set(name, folder);
  }

  // Takes the file `path` out of the folder `name`.
  async remove(name, path) {
    const folder = new Map(await this.files(name));
    folder.delete(path);
    await this.set(name, folder);
  }

  // The folder `before` is named `after` from now on (a program renamed).
  async rename(before, after) {
    const folder = await this.files(before);
    await this.set(after, folder);
    await this.set(before, []);
  }

  changed(name) {
    for (const listener of this.listeners) {
      listener(name);
    }
  }
}
