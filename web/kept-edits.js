// The exercises' original sources, fetched once, and the learner's edits of them, kept in the
// browser's local storage by exercise until Reset, or until an edit is the original text again.
// Storage that the browser refuses (a private window, a full disk) keeps nothing, and the page
// goes on without: an edit then lasts as long as the page. A program of the learner's own is kept
// by its own list (own-list.js), which takes its texts here.
const keptKey = (program) => `edited-source:${program.name}`;

function stored(action) {
  try {
    return action(localStorage);
  } catch {
    return null; // nothing kept, or kept for as long as the page stays open
  }
}

export class KeptEdits {
  constructor() {
    this.originals = new Map(); // by exercise's name, its source as fetched
    this.ownKeeper = null; // the list of the learner's own programs, which keeps theirs
  }

  // The original source of the exercise `program`, once fetched (else undefined).
  original(program) {
    return this.originals.get(program.name);
  }

  // The original source of `program`, fetched the first time; an error when it cannot be (the
  // next call fetches it afresh).
  async fetchOriginal(program) {
    if (!this.originals.has(program.name)) {
      const response = await fetch(`source/${program.source}`);
      if (!response.ok) {
        throw new Error(`${response.status} ${response.statusText}`.trim());
      }
      this.originals.set(program.name, await response.text());
    }
    return this.originals.get(program.name);
  }

  // The kept edit of the exercise `program`, or null: an edit that is the original again is none.
  edit(program) {
    const source = stored((storage) => storage.getItem(keptKey(program)));
    return source === null || source === this.original(program) ? null : source;
  }

  // Keeps the editor's text `source` of `program`: an exercise's edit (none when it is the
  // original again), or a program of the learner's own (by its list).
  keep(program, source) {
    if (program.own) {
      this.ownKeeper.keep(program, source);
    } else if (source === this.original(program)) {
      this.remove(program);
    } else {
      stored((storage) => storage.setItem(keptKey(program), source));
    }
  }

  // Reset: the exercise's edit is gone.
  remove(program) {
    stored((storage) => storage.removeItem(keptKey(program)));
  }
}
