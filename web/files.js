// Files in and out of the page: the transcript copied or saved, a file of the learner's opened
// (chosen, or dropped on the source pane) as a program of their own, and the source downloaded
// in the encoding it came in.
import { text } from './catalogue.js';
import { nameOfFile } from './own-programs.js';
import { decode, encode, Unencodable } from './source-text.js';

// The largest file opened: a source of a learner's is some kilobytes.
const LARGEST_FILE = 1024 * 1024;

const ENCODINGS = {
  'utf-8': () => 'UTF-8',
  'utf-8-bom': () => text('encoding.utf8Bom'),
  'windows-1251': () => 'Windows-1251',
};
// An encoding of source-text.js, named.
export const encodingName = (encoding) => ENCODINGS[encoding]();
// A character's code point, as Unicode writes it after "U+".
export const codeOf = (character) => character.codePointAt(0).toString(16).toUpperCase().padStart(4, '0');
// A character that a file's encoding lacks (an Unencodable of source-text.js), named.
export const unencodable = (error) => text('file.unencodable', {
  character: error.character,
  code: codeOf(error.character),
  line: error.line,
});

// The file a program is compiled and downloaded as: its source's name.
export const fileOf = (program) => program.source.slice(program.source.lastIndexOf('/') + 1);

// Downloads `blob` as a file named `name`.
export function saveFile(name, blob) {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  // Kept a while: a browser may read it after the click has returned.
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// The bytes of the learner's `file`, or null, said on `status`, when it has more than `largest`
// (the text `tooLarge` says so) or cannot be read.
export async function readFile(file, largest, tooLarge, status) {
  if (file.size > largest) {
    status.say(tooLarge, { file: file.name, size: file.size, largest });
    return null;
  }
  try {
    return new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    status.say('file.unreadable', { file: file.name, problem: error?.message ?? error });
    return null;
  }
}

// Puts `text` on the clipboard, or throws why it cannot.
export async function toClipboard(copied) {
  if (navigator.clipboard?.writeText === undefined) {
    throw new Error(text('clipboard.none'));
  }
  await navigator.clipboard.writeText(copied);
}

export class Files {
  // The buttons and the file input by their ids in index.html (camel-cased); the terminal's pane,
  // the runs on it, the source pane, the learner's own programs and the status line.
  constructor(elements, { terminalPane, runs, sourcePane, ownList, status }) {
    Object.assign(this, { terminalPane, runs, sourcePane, ownList, status });
    const { copyTranscript, saveTranscript, openFile, fileInput, download, source } = elements;
    copyTranscript.addEventListener('click', () => this.copyTranscript());
    saveTranscript.addEventListener('click', () => this.saveTranscript());
    download.addEventListener('click', () => this.download());
    openFile.addEventListener('click', () => fileInput.click());
    fileInput.addEventListener('change', () => {
      const [file] = fileInput.files;
      // The same file may be chosen again.
      fileInput.value = '';
      if (file !== undefined) {
        this.open(file);
      }
    });
    // A file dropped on the source pane (the editor too, which would take its text in) is opened.
    const carriesFiles = (event) => Array.from(event.dataTransfer?.types ?? []).includes('Files');
    source.addEventListener('dragover', (event) => {
      if (carriesFiles(event)) {
        event.preventDefault();
        event.dataTransfer.dropEffect = 'copy';
      }
    }, true);
    source.addEventListener('drop', (event) => {
      const file = event.dataTransfer?.files?.[0];
      if (file !== undefined) {
        event.preventDefault();
        event.stopPropagation();
        this.open(file);
      }
    }, true);
  }

  async copyTranscript() {
    try {
      await toClipboard(this.terminalPane.transcript());
      this.status.say('transcript.copied');
    } catch (error) {
      this.status.say('transcript.notCopied', { problem: error?.message ?? error });
    }
  }

  // Downloads the transcript as a text file named after the program.
  saveTranscript() {
    const run = this.runs.current;
    if (run === null) {
      return;
    }
    const name = `${run.program.name}.txt`;
    saveFile(name, new Blob([this.terminalPane.transcript()], { type: 'text/plain;charset=utf-8' }));
    this.status.say('transcript.saved', { file: name });
  }

  // A file of the learner's, as a program of their own named after it, in the encoding it was
  // saved in.
  async open(file) {
    const bytes = await readFile(file, LARGEST_FILE, 'file.tooLarge', this.status);
    if (bytes === null) {
      return;
    }
    const { text: source, encoding, newline } = decode(bytes);
    const wanted = nameOfFile(file.name, text('own.defaultName'));
    const name = this.ownList.add(wanted, { text: source, encoding, newline });
    await this.ownList.open(name);
    this.status.say(() => text('file.opened', { file: file.name, name, encoding: encodingName(encoding) }));
  }

  // Download: the source as its file, NAME.cpp in the encoding it came in (an edited exercise
  // under its own file's name, in UTF-8). A character that the encoding lacks is named, and
  // nothing is saved.
  download() {
    const { shown: program, editor } = this.sourcePane;
    if (editor === null || program === null) {
      return;
    }
    const file = fileOf(program);
    const encoding = program.own ? program.encoding : 'utf-8';
    let bytes;
    try {
      bytes = encode(editor.text, encoding, program.own ? program.newline : '\n');
    } catch (error) {
      if (!(error instanceof Unencodable)) {
        throw error;
      }
      this.status.say(() => text('file.notSaved', { file, problem: unencodable(error) }));
      return;
    }
    saveFile(file, new Blob([bytes], { type: 'text/plain' }));
    this.status.say(() => text('file.saved', { file, encoding: encodingName(encoding) }));
  }
}
