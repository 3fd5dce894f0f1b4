// Share: a link that holds the source (with its name and encoding, or the exercise it edits), in
// its fragment, which no server is sent; and such a link opened: its program in the editor, not
// run, and not kept until it is edited or run.
import { show, text } from './catalogue.js';
import { toClipboard } from './files.js';
import { defaultName, ready } from './own-list.js';
import { LONGEST_LINK, packShared, unpackShared } from './own-programs.js';

export class Share {
  // The link's field and the question of a link that would take the place of an edit kept here,
  // by their ids in index.html (camel-cased); the parts a link asks.
  constructor(elements, { sourcePane, runs, list, ownList, edits, status }) {
    Object.assign(this, { elements, sourcePane, runs, list, ownList, edits, status });
    this.asked = null; // the choice the question waits for: its resolve
    elements.share.addEventListener('click', () => this.share());
    const { confirmShared } = elements;
    elements.sharedTheirs.addEventListener('click', () => confirmShared.close('theirs'));
    elements.sharedMine.addEventListener('click', () => confirmShared.close('mine'));
    // Escape keeps the learner's own edit.
    confirmShared.addEventListener('close', () => this.asked?.(confirmShared.returnValue || 'mine'));
  }

  // The link made, copied, or where the browser refuses, shown selected to copy by hand.
  async share() {
    const { shown: program, editor } = this.sourcePane;
    if (editor === null || program === null) {
      return;
    }
    const { shareLink, shareAddress } = this.elements;
    const source = editor.text;
    const packed = await packShared(program.own
      ? { name: program.name, text: source, encoding: program.encoding, newline: program.newline }
      : { exercise: program.name, text: source });
    const address = `${location.origin}${location.pathname}${location.search}#shared/${packed}`;
    shareLink.hidden = true;
    if (address.length > LONGEST_LINK) {
      this.status.say('share.tooLong',
        { name: program.name, characters: source.length, length: address.length, longest: LONGEST_LINK });
      return;
    }
    try {
      await toClipboard(address);
      this.status.say('share.copied', { name: program.name, length: address.length });
    } catch {
      shareAddress.value = address;
      shareLink.hidden = false;
      shareAddress.focus();
      shareAddress.select();
      this.status.say('share.shown', { name: program.name });
    }
  }

  // A link shared, opened. One that is a program kept here as it is opens that one; an exercise's
  // edit opens the exercise with it in the editor, once the learner has said so where an edit of
  // their own of that exercise is kept here (theirs stays unless they choose the link's).
  async open(packed) {
    const program = await unpackShared(packed);
    if (program === null) {
      this.status.show('idle', () => text('share.empty'));
      return;
    }
    if (program.exercise !== undefined) {
      const exercise = this.list.find(program.exercise);
      if (exercise === undefined) {
        this.status.show('idle', () => text('share.unknownExercise', { exercise: program.exercise }));
        return;
      }
      // An edit that is the original again is none: told once the original has come.
      await this.edits.fetchOriginal(exercise).catch(() => null);
      const mine = this.edits.edit(exercise);
      if (mine !== null && mine !== program.text && await this.ask(exercise) === 'mine') {
        await this.runs.showInEditor(exercise, mine, ready(exercise.name));
        return;
      }
      const edit = () => text('share.editOf', { exercise: exercise.name });
      await this.runs.showInEditor(exercise, program.text, () => text('own.ready', { name: edit() }));
      return;
    }
    const name = program.name ?? defaultName();
    const same = this.ownList.get(name);
    if (same?.text === program.text && same.encoding === program.encoding) {
      await this.runs.showInEditor(this.ownList.program(name), same.text, ready(name));
      return;
    }
    const shared = { name, source: `${name}.cpp`, own: true, unkept: true, encoding: program.encoding,
      newline: program.newline };
    const said = () => `${ready(name)()} ${text('share.keptOnceEdited')}`;
    await this.runs.showInEditor(shared, program.text, said);
  }

  // Asks which edit of `exercise` to open: 'theirs' (the link's) or 'mine'.
  ask(exercise) {
    const { confirmShared, confirmSharedText, sharedMine } = this.elements;
    show(confirmSharedText, 'share.askWhich', { exercise: exercise.name });
    confirmShared.returnValue = '';
    confirmShared.showModal();
    sharedMine.focus();
    return new Promise((resolve) => {
      this.asked = (choice) => {
        this.asked = null;
        resolve(choice);
      };
    });
  }
}
