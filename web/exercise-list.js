// The exercises' list, as the build writes it into the page (each button names a program and its
// source, with its description in every language; a course's exercise has the Windows names of a
// program of one's own, `windows`), and the program chosen named: marked in the
// list, in the heading above the terminal and in the page's title, or a title the program sets.
import { language, onLanguageChange, show, text } from './catalogue.js';

export class ExerciseList {
  // The list and the heading by their ids in index.html (camel-cased); the chosen program is the
  // one `sourcePane` shows.
  constructor(elements, sourcePane) {
    this.elements = elements;
    const { programs, another, exercises } = elements;
    this.programs = [...programs.querySelectorAll('button')].map((button) =>
      ({ name: button.dataset.program, source: button.dataset.source, own: false,
        windows: button.dataset.windows === 'true', button }));
    sourcePane.onShow((program) => this.showChosen(program));
    // Another exercise: the list, opened, with the focus on the one chosen.
    another.addEventListener('click', () => {
      exercises.open = true;
      const chosen = document.querySelector('nav [aria-current="true"]') ?? programs.querySelector('button');
      chosen?.focus();
    });
    this.showDescriptions();
    onLanguageChange(() => this.showDescriptions());
  }

  // The exercise named `name`, or undefined.
  find(name) {
    return this.programs.find((program) => program.name === name);
  }

  // `program` marked in the list as the chosen one (none for null), named in the heading and the
  // page's title.
  showChosen(program) {
    const { heading, chosen, pageTitle } = this.elements;
    for (const exercise of this.programs) {
      exercise.button.setAttribute('aria-current', String(exercise === program));
    }
    if (program === null) {
      show(heading, 'run.choose');
    } else {
      heading.textContent = program.name;
    }
    chosen.textContent = program?.name ?? '';
    const name = program?.name;
    show(pageTitle, () => (name === undefined ? text('page.title') : `${name} – ${text('page.title')}`));
  }

  // The title a program sets (with the terminal's escape sequence) names the page and its heading.
  showTitle(title) {
    this.elements.heading.textContent = title;
    document.title = title;
  }

  // The exercises' descriptions in the page's language: the build writes each in every one.
  showDescriptions() {
    for (const description of this.elements.programs.querySelectorAll('.description[lang]')) {
      description.hidden = description.lang !== language();
    }
  }
}
