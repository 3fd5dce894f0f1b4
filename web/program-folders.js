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
    this.listeners = [];
    // Each folder is read afresh from the store (another tab of the page may have run its
    // program); those the store could not keep are kept here, for as long as the page is open.
    this.unkept = new Map();
    this.writes = new Map(); // by name, the last write of each folder under way
    this.store = Promise.resolve(null);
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

  // Calls `listener(name, files)` whenever the folder `name` has changed: its files now (a Map of
  // path to bytes).
  onChange(listener) {
    this.listeners.push(listener);
  }

  // The store's object store, for `mode`, or null when the browser keeps none.
  async objects(mode) {
    const store = await this.store;
    return store === null ? null : store.transaction(STORE, mode).objectStore(STORE);
  }

  // The files of the folder `name` now, once this page's writes of it are done: a Map of path to
  // bytes.
  async files(name) {
    await this.writes.get(name);
    if (!this.unkept.has(name)) {
      try {
        const objects = await this.objects('readonly');
        if (objects !== null) {
          return new Map((await done(objects.get(name))) ?? []);
        }
      } catch {
        // Read from what this page keeps.
      }
    }
    return new Map(this.unkept.get(name) ?? []);
  }

  // The folder `name` holds `files` (pairs of a path and its bytes, or a Map), and only them.
  async set(name, files) {
    const folder = new Map(files);
    const before = this.writes.get(name);
    const write = (async () => {
      await before;
      try {
        const objects = await this.objects('readwrite');
        if (objects !== null) {
          await done(folder.size === 0 ? objects.delete(name) : objects.put([...folder], name));
          this.unkept.delete(name);
          return;
        }
      } catch {
        // Kept for as long as the page is open.
      }
      this.unkept.set(name, folder);
    })();
    this.writes.set(name, write);
    await write;
    if (this.writes.get(name) === write) {
      this.writes.delete(name);
    }
    this.changed(name, folder);
  }

  // Puts `bytes` into the folder `name` as `path` (in the place of a file of that path).
  async add(name, path, bytes) {
    const folder = await this.files(name);
    folder.set(path, bytes);
    await this.set(name, folder);
  }

  // Takes the file `path` out of the folder `name`.
  async remove(name, path) {
    const folder = await this.files(name);
    folder.delete(path);
    await this.set(name, folder);
  }

  // The folder `before` is named `after` from now on (a program renamed).
  async rename(before, after) {
    const folder = await this.files(before);
    await this.set(after, folder);
    await this.set(before, []);
  }

  changed(name, folder) {
    for (const listener of this.listeners) {
      listener(name, folder);
    }
  }
}
