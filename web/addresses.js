// The page's address names what it shows: an exercise (#NAME), started as its button in the list
// starts it, a program of the learner's own (#own/NAME) or one shared (#shared/...) shown in the
// editor. Each exercise chosen is an entry of the history, so that Back and Forward move between
// them; a change of the address (one typed, a step back in the history) starts or shows the one
// it names.
import { text } from './catalogue.js';
import { ready } from './own-list.js';

export class Addresses {
  constructor({ list, ownList, share, runs, status }) {
    Object.assign(this, { list, ownList, share, runs, status });
    for (const program of list.programs) {
      program.button.addEventListener('click', () => {
        if (location.hash !== `#${program.name}`) {
          history.pushState(null, '', `#${program.name}`);
        }
        runs.start(program);
      });
    }
    window.addEventListener('hashchange', () => this.open());
  }

  // Starts or shows what the address names.
  open() {
    const { hash } = location;
    if (hash.startsWith('#own/')) {
      let name = null;
      try {
        name = decodeURIComponent(hash.slice('#own/'.length));
      } catch {
        // No name: as one not kept.
      }
      if (this.ownList.has(name)) {
        this.runs.showInEditor(this.ownList.program(name), this.ownList.get(name).text, ready(name));
      } else {
        this.status.show('idle', () => text('own.missing', { name: name ?? hash.slice('#own/'.length) }));
      }
    } else if (hash.startsWith('#shared/')) {
      this.share.open(hash.slice('#shared/'.length));
    } else {
      const named = this.list.programs.find((program) => `#${program.name}` === hash);
      if (named !== undefined) {
        this.runs.start(named);
      }
    }
  }
}
