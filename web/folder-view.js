// The files of the program shown, under its source: each to open (as text), download or delete,
// and "Add a file…", files of the learner's put into the folder for the program to read. The
// folders are program-folders.js's.
import { show, text, onLanguageChange } from './catalogue.js';
import { readFile, saveFile } from './files.js';
import { folderOf } from './program-folders.js';
import { decode } from './source-text.js';

// The largest file added: a program's input data is some kilobytes.
const LARGEST_FILE = 16 * 1024 * 1024;

export class FolderView {
  // Its elements by their ids in index.html (camel-cased); the folders, the source pane (whose
  // program shown it follows) and the status line.
  constructor(elements, { folders, sourcePane, status }) {
    Object.assign(this, { elements, folders, sourcePane, status });
    this.opened = null; // the path of the file shown as text
    this.shown = null; // the name of the folder shown
    this.asked = 0; // the folder's reads and changes, counted
    sourcePane.onShow((program) => this.follow(program));
    folders.onChange((name, files) => {
      if (name === this.shown) {
        ++this.asked;
        this.showFiles(files);
      }
    });
    onLanguageChange(() => this.showList());
    const { addFile, folderInput, closeFile } = elements;
    addFile.addEventListener('click', () => folderInput.click());
    folderInput.addEventListener('change', async () => {
      const files = [...folderInput.files];
      folderInput.value = '';
      for (const file of files) {
        await this.add(file);
      }
    });
    closeFile.addEventListener('click', () => this.closeFile(true));
  }

  // The folder of `program` (null: none shown, and no folder). A program opened from a link has
  // none until it is kept, under a name of its own (its name may be one of the learner's own).
  follow(program) {
    const name = program === null || program.unkept === true ? null : folderOf(program);
    if (name !== this.shown) {
      this.closeFile(false);
    }
    this.shown = name;
    this.elements.folder.hidden = name === null;
    this.showList();
  }

  async showList() {
    const name = this.shown;
    if (name === null) {
      return;
    }
    // What is read is shown unless the folder has changed or been read again meanwhile.
    const asked = ++this.asked;
    const files = await this.folders.files(name);
    if (name === this.shown && asked === this.asked) {
      this.showFiles(files);
    }
  }

  // The folder shown holds `files` (a Map of path to bytes).
  showFiles(files) {
    show(this.elements.folderHeading, 'folder.heading', { name: this.sourcePane.shown.name });
    const paths = [...files.keys()].sort();
    this.elements.folderEmpty.hidden = paths.length > 0;
    this.elements.folderFiles.replaceChildren(...paths.map((path) => this.item(path, files.get(path))));
    if (this.opened !== null) {
      if (files.has(this.opened)) {
        this.showFile(this.opened, files.get(this.opened));
      } else {
        this.closeFile(false);
      }
    }
  }

  // A file's line in the list: its path, its size, and its buttons, each named with the file.
  item(path, bytes) {
    const item = document.createElement('li');
    const name = document.createElement('span');
    name.className = 'name';
    name.textContent = path;
    const size = document.createElement('span');
    size.className = 'size';
    size.textContent = text(bytes.length === 1 ? 'folder.oneByte' : 'folder.size', { bytes: bytes.length });
    const button = (key, named, action) => {
      const made = document.createElement('button');
      made.type = 'button';
      made.textContent = text(key);
      made.setAttribute('aria-label', text(named, { file: path }));
      made.addEventListener('click', action);
      return made;
    };
    item.append(name, ' ', size, ' ',
      button('folder.open', 'folder.openNamed', () => this.open(path)), ' ',
      button('folder.download', 'folder.downloadNamed', () => this.download(path)), ' ',
      button('folder.delete', 'folder.deleteNamed', () => this.delete(path)));
    return item;
  }

  async open(path) {
    const files = await this.folders.files(this.shown);
    if (files.has(path)) {
      this.opened = path;
      this.showFile(path, files.get(path));
      this.elements.fileText.focus();
    }
  }

  // The file as text, read as a source is (UTF-8, else Windows-1251).
  showFile(path, bytes) {
    const { shownFile, shownFileHeading, fileText } = this.elements;
    show(shownFileHeading, 'folder.shownFile', { file: path });
    fileText.setAttribute('aria-label', text('folder.shownFile', { file: path }));
    fileText.textContent = decode(bytes).text;
    shownFile.hidden = false;
  }

  // The file shown as text is no longer; `focus` takes the focus back to the list.
  closeFile(focus) {
    this.opened = null;
    this.elements.shownFile.hidden = true;
    this.elements.fileText.textContent = '';
    if (focus) {
      this.elements.addFile.focus();
    }
  }

  async download(path) {
    const files = await this.folders.files(this.shown);
    if (files.has(path)) {
      const file = path.slice(path.lastIndexOf('/') + 1);
      saveFile(file, new Blob([files.get(path)], { type: 'application/octet-stream' }));
      this.status.say('folder.downloaded', { file: path });
    }
  }

  async delete(path) {
    const name = this.shown;
    await this.folders.remove(name, path);
    this.status.say('folder.deleted', { file: path });
    this.elements.addFile.focus();
  }

  // A file of the learner's into the folder, under its own name (in the place of one so named).
  async add(file) {
    const name = this.shown;
    if (name === null) {
      return;
    }
    const bytes = await readFile(file, LARGEST_FILE, 'folder.tooLarge', this.status);
    if (bytes === null) {
      return;
    }
    await this.folders.add(name, file.name, bytes);
    this.status.say('folder.added', { file: file.name });
  }
}
