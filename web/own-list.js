// The learner's own programs, kept in the browser's local storage (own-programs.js) and listed
// below the exercises: New program, a program opened, renamed and deleted. A program shown is an
// object as an exercise is, {name, source (its file's name), own, encoding, newline}: the same
// one for as long as it is kept, under a name that changes with Rename. One opened from a link is
// `unkept` until its first edit or Run. Each has its address, #own/NAME.
import { show, text, onLanguageChange } from './catalogue.js';
import { encodingName } from './files.js';
import { OwnPrograms, safeName } from './own-programs.js';
import { folderOf } from './program-folders.js';

// A new program: the start of a console program, as a learner begins one.
const STARTER =
  '#include <iostream>\n\nint main() {\n    std::cout << "Hello, world!\\n";\n    system("pause");\n}\n';

export const ownAddress = (name) => `#own/${encodeURIComponent(name)}`;
// What the status line says of a program shown in the editor, ready to Run.
export const ready = (name) => () => text('own.ready', { name });
// The name of a program that has none of its own, in the page's language.
export const defaultName = () => text('own.defaultName');

export class OwnList {
  // The list and the buttons by their ids in index.html (camel-cased); the runs on the terminal,
  // the source pane, the exercises' edits (whose own programs' texts come here), the status and
  // the programs' folders (a program's goes with it when it is renamed or deleted).
  constructor(elements, { runs, sourcePane, edits, status, folders }) {
    Object.assign(this, { elements, runs, sourcePane, status, folders });
    this.kept = new OwnPrograms((() => {
      try {
        return localStorage;
      } catch {
        return null;
      }
    })());
    this.shownPrograms = new Map(); // by name, the object of each program kept that was shown
    this.deleting = null; // the program Delete asks about
    edits.ownKeeper = this;
    sourcePane.onShow(() => this.markChosen());
    onLanguageChange(() => this.showList());
    const { newProgram, rename, ownName, confirmDelete } = elements;
    newProgram.addEventListener('click', () => this.open(this.add(defaultName(), { text: STARTER })));
    rename.addEventListener('click', () => this.rename());
    ownName.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') {
        this.rename();
      }
    });
    elements.delete.addEventListener('click', () => this.askToDelete());
    elements.confirmDeleteNo.addEventListener('click', () => confirmDelete.close());
    elements.confirmDeleteYes.addEventListener('click', () => this.delete());
    confirmDelete.addEventListener('close', () => {
      this.deleting = null;
    });
    this.showList();
  }

  has(name) {
    return this.kept.has(name);
  }

  get(name) {
    return this.kept.get(name);
  }

  // The object of the program kept under `name`.
  program(name) {
    if (!this.shownPrograms.has(name)) {
      const { encoding, newline } = this.kept.get(name);
      this.shownPrograms.set(name, { name, source: `${name}.cpp`, own: true, encoding, newline });
    }
    return this.shownPrograms.get(name);
  }

  // A new program kept under `wanted` (or the first free name after it), listed; its name.
  add(wanted, { text: source, encoding = 'utf-8', newline = '\n' }) {
    const name = this.kept.free(wanted);
    this.kept.set({ name, text: source, encoding, newline });
    this.showList();
    return name;
  }

  // The list of the learner's programs, each a button as an exercise's is: its name, and its file.
  showList() {
    this.elements.ownPrograms.replaceChildren(...this.kept.names().map((name) => {
      const item = document.createElement('li');
      const button = document.createElement('button');
      button.type = 'button';
      button.dataset.own = name;
      const title = document.createElement('span');
      title.className = 'name';
      title.textContent = name;
      const description = document.createElement('span');
      description.className = 'description';
      description.textContent =
        text('own.item', { file: `${name}.cpp`, encoding: encodingName(this.kept.get(name).encoding) });
      button.append(title, description);
      button.addEventListener('click', () => this.open(name));
      item.append(button);
      return item;
    }));
    this.markChosen();
  }

  // The program shown marked in the list as the chosen one.
  markChosen() {
    const { shown } = this.sourcePane;
    for (const button of this.elements.ownPrograms.querySelectorAll('button')) {
      button.setAttribute('aria-current',
        String(shown?.own === true && this.shownPrograms.get(button.dataset.own) === shown));
    }
  }

  // The kept program `name` in the editor, its address in the history.
  open(name) {
    if (location.hash !== ownAddress(name)) {
      history.pushState(null, '', ownAddress(name));
    }
    return this.runs.showInEditor(this.program(name), this.kept.get(name).text, ready(name));
  }

  // Keeps the text `source` of the learner's `program`; one from a link becomes a kept program
  // here, under its name or the first free one after it.
  keep(program, source) {
    const adopted = program.unkept === true;
    if (adopted) {
      delete program.unkept;
      program.name = this.kept.free(program.name);
      program.source = `${program.name}.cpp`;
      this.shownPrograms.set(program.name, program);
      history.replaceState(null, '', ownAddress(program.name));
    }
    this.kept.set({ name: program.name, text: source, encoding: program.encoding, newline: program.newline });
    if (adopted) {
      this.showList();
      this.sourcePane.renamed();
    }
  }

  // Rename: the name typed, made safe; one that another program has is refused.
  rename() {
    const program = this.sourcePane.shown;
    const { ownName } = this.elements;
    if (program?.own !== true) {
      return;
    }
    const wanted = safeName(ownName.value);
    if (wanted === null || wanted === program.name) {
      ownName.value = program.name;
      if (wanted === null) {
        this.status.say('own.badName');
      }
      return;
    }
    if (this.kept.has(wanted)) {
      this.status.say('own.nameTaken', { name: wanted });
      return;
    }
    const before = program.name;
    if (!program.unkept) {
      this.kept.rename(before, wanted);
      this.folders.rename(folderOf(program), folderOf({ own: true, name: wanted }));
      this.shownPrograms.delete(before);
      this.shownPrograms.set(wanted, program);
      history.replaceState(null, '', ownAddress(wanted));
    }
    program.name = wanted;
    program.source = `${wanted}.cpp`;
    this.showList();
    this.sourcePane.renamed();
    this.status.say('own.renamed', { before, name: wanted, file: program.source });
  }

  // Delete asks first, naming the program; Keep it (or Escape) keeps it.
  askToDelete() {
    const program = this.sourcePane.shown;
    if (program?.own !== true) {
      return;
    }
    this.deleting = program;
    show(this.elements.confirmDeleteText, 'own.deleteQuestion', { name: program.name, file: program.source });
    show(this.elements.confirmDeleteYes, 'own.deleteNamed', { name: program.name });
    this.elements.confirmDelete.showModal();
    this.elements.confirmDeleteNo.focus();
  }

  // The program asked about deleted; shown, it leaves the terminal and the source pane (a stepped
  // run's view too) empty.
  delete() {
    const program = this.deleting;
    this.elements.confirmDelete.close();
    if (program === null) {
      return;
    }
    this.kept.remove(program.name);
    this.folders.set(folderOf(program), []);
    this.shownPrograms.delete(program.name);
    if (this.sourcePane.shown === program) {
      this.runs.clear();
      this.sourcePane.clear();
      history.replaceState(null, '', location.pathname + location.search);
    }
    this.showList();
    this.status.show('idle', () => text('own.deleted', { name: program.name }));
    this.elements.exercises.open = true;
    this.elements.newProgram.focus();
  }
}
