// Every text the page itself shows, in each of its languages, and the page's language.
//
// The page speaks English (en) and Bulgarian (bg). TEXTS holds one entry a text, by its key,
// with the text in each language; a text names the values it is given in braces ({name}), the
// same in every language. The page's code asks for a text by its key (text('status.idle')),
// never writes one of its own; index.html names the keys of its static texts in data
// attributes: data-text (the element's text), data-text-title, data-text-label (aria-label) and
// data-text-content (a <meta>'s content). The compiler's messages and the programs' own dialogue
// are no texts of the page's, and stay as they come.
//
// The language is the one chosen on the page (kept in the browser's local storage), else at the
// first visit the browser's (navigator.language: bg… is Bulgarian, any other English). A change
// (setLanguage) sets <html lang> (the manifest link follows it: manifest-link.js), and shows
// every text that show() put on the page in the new language at once.
//
// Adding a language, say German (de):
//   1. LANGUAGES below: its code and its name in itself ({ …, de: 'Deutsch' }); the switch in
//      the page's header gets a button for it, and a browser in that language gets the page in it.
//   2. TEXTS: a `de` entry beside `en` and `bg` in each text, with the same {placeholders}; the
//      page's unit tests (web/test/unit/catalogue.test.js) fail on a text missing or
//      mismatched in any language.
//   3. The exercises' descriptions: one more argument of each exercise(...) in
//      cmake/programs.cmake (cmake/Exercise.cmake writes it into programs.tsv), and a span of
//      that language in the list web/assemble.cmake writes into index.html; the number word of
//      the programs (count_in_words_<code> in cmake/Exercise.cmake, written into index.html's
//      <html data-count-de=…>).
//   4. A manifest in the language (web/manifest.de.webmanifest, listed in web/CMakeLists.txt,
//      web/assemble.cmake, tests/scripts/page_build_test.sh and in MANIFESTS of
//      web/manifest-link.js).
//   5. The page's browser tests in that language: web/test/languages.test.js.

// Each language by its code, with its name as it calls itself.
export const LANGUAGES = Object.freeze({ bg: 'Български', en: 'English' });
export const DEFAULT_LANGUAGE = 'en';
// Where the language chosen is kept.
const KEPT_KEY = 'page-language';

export const TEXTS = Object.freeze({
  'page.title': {
    en: 'Numbers and Digits',
    bg: 'Числа и цифри',
  },
  'page.description': {
    en: '{count} small C++ console exercises on numbers and digits (Roman numerals, binary, decimal and ' +
      "hexadecimal, palindromes, digit games) that run in the page's terminal beside their source.",
    bg: '{count} малки конзолни упражнения на C++ за числа и цифри (римски числа, двоична, десетична и ' +
      'шестнадесетична бройни системи, палиндроми, игри с цифри), които се изпълняват в терминала на ' +
      'страницата до изходния си код.',
  },
  'page.intro': {
    en: '{count} small console exercises on numbers and digits. Pick one: it runs in the terminal, and its ' +
      'source is beside it, to change (Edit) and run again. Your own programs run here too (New program, ' +
      'Open a file…).',
    bg: '{count} малки конзолни упражнения за числа и цифри. Избери едно: то се изпълнява в терминала, а ' +
      'изходният му код е до него, за да го промениш („Промени“) и да го изпълниш отново. Тук се ' +
      'изпълняват и твоите програми („Нова програма“, „Отвори файл…“).',
  },
  'page.languages': {
    en: 'Language',
    bg: 'Език',
  },
  'exercises.heading': {
    en: 'Exercises',
    bg: 'Упражнения',
  },
  'own.heading': {
    en: 'Your programs',
    bg: 'Твоите програми',
  },
  'own.new': {
    en: 'New program',
    bg: 'Нова програма',
  },
  'own.newTitle': {
    en: 'A program of your own, kept in this browser',
    bg: 'Твоя собствена програма, запазена в този браузър',
  },
  'own.open': {
    en: 'Open a file…',
    bg: 'Отвори файл…',
  },
  'own.openTitle': {
    en: 'A C++ source from your computer (or drop it on the source)',
    bg: 'Изходен код на C++ от компютъра ти (или го пусни върху изходния код)',
  },
  'run.choose': {
    en: 'Choose an exercise',
    bg: 'Избери упражнение',
  },
  'terminal.label': {
    en: 'Terminal: type here; Escape and then Tab leaves it',
    bg: 'Терминал: пиши тук; Escape и след това Tab излиза от него',
  },
  'transcript.label': {
    en: "The run's transcript",
    bg: 'Записът на изпълнението',
  },
  'transcript.copy': {
    en: 'Copy transcript',
    bg: 'Копирай записа',
  },
  'transcript.save': {
    en: 'Save',
    bg: 'Запази',
  },
  'transcript.saveTitle': {
    en: 'Save the transcript as a text file',
    bg: 'Запази записа като текстов файл',
  },
  'transcript.copied': {
    en: 'Transcript copied.',
    bg: 'Записът е копиран.',
  },
  'transcript.notCopied': {
    en: 'The transcript could not be copied ({problem}).',
    bg: 'Записът не можа да се копира ({problem}).',
  },
  'transcript.saved': {
    en: 'Transcript saved as {file}.',
    bg: 'Записът е запазен като {file}.',
  },
  'clipboard.none': {
    en: 'the browser gives this page no clipboard',
    bg: 'браузърът не дава на тази страница достъп до клипборда',
  },
  'status.idle': {
    en: 'No exercise is running.',
    bg: 'Не се изпълнява никое упражнение.',
  },
  'button.stop': {
    en: 'Stop',
    bg: 'Спри',
  },
  'button.stopTitle': {
    en: 'End the program, or the compile (as Ctrl-C in the terminal)',
    bg: 'Спира програмата или компилирането (като Ctrl-C в терминала)',
  },
  'button.again': {
    en: 'Run it again',
    bg: 'Изпълни отново',
  },
  'button.retry': {
    en: 'Try again',
    bg: 'Опитай отново',
  },
  'button.another': {
    en: 'Pick another',
    bg: 'Избери друго',
  },
  'button.toSource': {
    en: 'Source',
    bg: 'Към кода',
  },
  'source.heading': {
    en: 'Source',
    bg: 'Изходен код',
  },
  'source.edit': {
    en: 'Edit',
    bg: 'Промени',
  },
  'source.run': {
    en: 'Run',
    bg: 'Изпълни',
  },
  'source.runTitle': {
    en: 'Compile the edited source and run it (Ctrl-Enter)',
    bg: 'Компилира променения код и го изпълнява (Ctrl-Enter)',
  },
  'source.reset': {
    en: 'Reset',
    bg: 'Върни',
  },
  'source.resetTitle': {
    en: 'The original source and program back',
    bg: 'Връща оригиналния код и програмата',
  },
  'source.kept': {
    en: 'Your edit of this exercise is kept.',
    bg: 'Промяната ти на това упражнение е запазена.',
  },
  'source.openKept': {
    en: 'Open it and run it',
    bg: 'Отвори я и я изпълни',
  },
  'source.highlighted': {
    en: 'The source, highlighted',
    bg: 'Изходният код, оцветен',
  },
  'source.notLoaded': {
    en: 'The source of {name} could not be loaded ({problem}).',
    bg: 'Изходният код на {name} не можа да се зареди ({problem}).',
  },
  'source.editorLabel': {
    en: 'The source of {name}, {file}',
    bg: 'Изходният код на {name}, {file}',
  },
  'source.download': {
    en: 'Download',
    bg: 'Изтегли',
  },
  'source.downloadTitle': {
    en: 'Save the source as a file, in the encoding it came in',
    bg: 'Запазва изходния код като файл, в кодирането, в което е дошъл',
  },
  'source.share': {
    en: 'Share',
    bg: 'Сподели',
  },
  'source.shareTitle': {
    en: 'A link that opens this source in another browser',
    bg: 'Връзка, която отваря този код в друг браузър',
  },
  'source.shareAddress': {
    en: 'The link, to copy',
    bg: 'Връзката, за копиране',
  },
  'source.problems': {
    en: "The compiler's messages",
    bg: 'Съобщенията на компилатора',
  },
  'own.name': {
    en: 'Name',
    bg: 'Име',
  },
  'own.rename': {
    en: 'Rename',
    bg: 'Преименувай',
  },
  'own.delete': {
    en: 'Delete',
    bg: 'Изтрий',
  },
  'own.deleteNamed': {
    en: 'Delete {name}',
    bg: 'Изтрий {name}',
  },
  'own.keep': {
    en: 'Keep it',
    bg: 'Запази я',
  },
  'own.deleteQuestion': {
    en: 'Delete {name} ({file}) from this browser? Unless you have downloaded it, its source is gone for ' +
      'good.',
    bg: 'Да се изтрие ли {name} ({file}) от този браузър? Ако не е изтеглена, изходният ѝ код изчезва ' +
      'завинаги.',
  },
  'own.deleted': {
    en: '{name} is deleted.',
    bg: 'Програмата {name} е изтрита.',
  },
  'own.item': {
    en: '{file}, {encoding}',
    bg: '{file}, {encoding}',
  },
  'own.savedIn': {
    en: 'Saved in {encoding}.',
    bg: 'Записана в {encoding}.',
  },
  'own.defaultName': {
    en: 'program',
    bg: 'програма',
  },
  'own.ready': {
    en: '{name} is in the editor: Run (Ctrl-Enter) compiles and runs it.',
    bg: '{name} е в редактора: „Изпълни“ (Ctrl-Enter) я компилира и изпълнява.',
  },
  'own.badName': {
    en: 'A name has letters or digits (and "-" or "_").',
    bg: 'Името се състои от букви или цифри (и „-“ или „_“).',
  },
  'own.nameTaken': {
    en: 'A program named {name} is kept already: choose another name.',
    bg: 'Вече има запазена програма с име {name}: избери друго име.',
  },
  'own.renamed': {
    en: '{before} is now named {name} ({file}).',
    bg: '{before} вече се казва {name} ({file}).',
  },
  'own.missing': {
    en: 'No program named {name} is kept in this browser.',
    bg: 'В този браузър няма запазена програма с име {name}.',
  },
  'file.tooLarge': {
    en: '{file} is not opened: it has {size} bytes, and a source here has at most {largest}.',
    bg: '{file} не е отворен: има {size} байта, а изходен код тук има най-много {largest}.',
  },
  'file.unreadable': {
    en: '{file} could not be read ({problem}).',
    bg: '{file} не можа да се прочете ({problem}).',
  },
  'folder.title': {
    en: 'Files',
    bg: 'Файлове',
  },
  'folder.heading': {
    en: 'Files of {name}',
    bg: 'Файловете на {name}',
  },
  'folder.empty': {
    en: 'No files yet. What the program writes is kept here for its next Run, and a file added here is ' +
      'there for it to read.',
    bg: 'Още няма файлове. Каквото програмата запише, се пази тук за следващото ѝ пускане, а добавен тук ' +
      'файл тя може да прочете.',
  },
  'folder.size': {
    en: '{bytes} bytes',
    bg: '{bytes} байта',
  },
  'folder.oneByte': {
    en: '{bytes} byte',
    bg: '{bytes} байт',
  },
  'folder.open': {
    en: 'Open',
    bg: 'Отвори',
  },
  'folder.openNamed': {
    en: 'Open {file}',
    bg: 'Отвори {file}',
  },
  'folder.download': {
    en: 'Download',
    bg: 'Изтегли',
  },
  'folder.downloadNamed': {
    en: 'Download {file}',
    bg: 'Изтегли {file}',
  },
  'folder.delete': {
    en: 'Delete',
    bg: 'Изтрий',
  },
  'folder.deleteNamed': {
    en: 'Delete {file}',
    bg: 'Изтрий {file}',
  },
  'folder.add': {
    en: 'Add a file…',
    bg: 'Добави файл…',
  },
  'folder.addTitle': {
    en: 'A file from your computer, for the program to read',
    bg: 'Файл от компютъра ви, който програмата да прочете',
  },
  'folder.close': {
    en: 'Close the file',
    bg: 'Затвори файла',
  },
  'folder.shownFile': {
    en: '{file}, as text',
    bg: '{file} като текст',
  },
  'folder.added': {
    en: '{file} is added to the program\'s files.',
    bg: '{file} е добавен към файловете на програмата.',
  },
  'folder.deleted': {
    en: '{file} is deleted.',
    bg: 'Файлът {file} е изтрит.',
  },
  'folder.downloaded': {
    en: '{file} is downloaded.',
    bg: 'Файлът {file} е изтеглен.',
  },
  'folder.tooLarge': {
    en: '{file} is not added: it has {size} bytes, and a file here has at most {largest}.',
    bg: '{file} не е добавен: има {size} байта, а файл тук има най-много {largest}.',
  },
  'file.opened': {
    en: '{file} is opened as {name} ({encoding}): Run (Ctrl-Enter) compiles and runs it.',
    bg: '{file} е отворен като {name} ({encoding}): „Изпълни“ (Ctrl-Enter) я компилира и изпълнява.',
  },
  'file.unencodable': {
    en: '"{character}" (U+{code}) on line {line} has no place in Windows-1251',
    bg: '„{character}“ (U+{code}) на ред {line} няма място в Windows-1251',
  },
  'compiler.notInCodePage': {
    en: '"{character}" (U+{code}) is not in code page 1251, the console\'s: the program has "?" in its place',
    bg: '„{character}“ (U+{code}) няма в кодовата страница 1251 на конзолата: програмата получава „?“ на негово място',
  },
  'file.notSaved': {
    en: '{file} is not saved: {problem}, the encoding it came in. Take it out, and Download again.',
    bg: '{file} не е записан: {problem}, кодирането, в което е дошъл. Махни го и натисни „Изтегли“ отново.',
  },
  'file.saved': {
    en: 'Saved as {file} ({encoding}).',
    bg: 'Записано като {file} ({encoding}).',
  },
  'encoding.utf8Bom': {
    en: 'UTF-8 with a byte order mark',
    bg: 'UTF-8 с маркер за реда на байтовете',
  },
  'share.tooLong': {
    en: '{name} is too long for a link: its {characters} characters make a link of {length}, and a ' +
      'link that goes through every browser and messenger has at most {longest}. Download it, and send ' +
      'the file.',
    bg: 'Програмата {name} е твърде дълга за връзка: нейните {characters} знака дават връзка от ' +
      '{length}, а връзка, която минава през всеки браузър и месинджър, има най-много {longest}. ' +
      'Изтегли я и изпрати файла.',
  },
  'share.copied': {
    en: 'A link to {name} is copied ({length} characters): whoever opens it sees the source.',
    bg: 'Връзка към {name} е копирана ({length} знака): който я отвори, вижда изходния код.',
  },
  'share.shown': {
    en: 'The link to {name} is below, selected: copy it (Ctrl-C).',
    bg: 'Връзката към {name} е по-долу, маркирана: копирай я (Ctrl-C).',
  },
  'share.empty': {
    en: 'The link holds no program: it may have been cut short on its way.',
    bg: 'Връзката не съдържа програма: може да е била съкратена по пътя.',
  },
  'share.unknownExercise': {
    en: 'The link holds an edit of {exercise}, an exercise this page does not have.',
    bg: 'Връзката съдържа промяна на {exercise}, упражнение, което тази страница няма.',
  },
  'share.editOf': {
    en: 'The edit of {exercise} from the link',
    bg: 'Промяната на {exercise} от връзката',
  },
  'share.askWhich': {
    en: 'Your own edit of {exercise} is kept in this browser, and the link holds another one, which takes the place of yours once you edit it or run it. Which edit do you open?',
    bg: 'В този браузър е запазена твоя промяна на {exercise}, а връзката носи друга, която заема мястото на твоята, щом я промениш или изпълниш. Коя промяна да се отвори?',
  },
  'share.theirs': {
    en: "The link's edit",
    bg: 'Промяната от връзката',
  },
  'share.mine': {
    en: 'My edit',
    bg: 'Моята промяна',
  },
  'share.keptOnceEdited': {
    en: 'It is kept in this browser once you edit it or run it.',
    bg: 'Запазва се в този браузър, щом я промениш или изпълниш.',
  },
  'run.loading': {
    en: 'Loading {name}…',
    bg: 'Зарежда се {name}…',
  },
  'run.loadingEdited': {
    en: 'Loading the edited {name}…',
    bg: 'Зарежда се променената програма {name}…',
  },
  'run.compiling': {
    en: 'Compiling {name}…',
    bg: 'Компилира се {name}…',
  },
  'run.compilingEdited': {
    en: 'Compiling the edited {name}…',
    bg: 'Компилира се променената програма {name}…',
  },
  'run.running': {
    en: '{name} is running.',
    bg: '{name} работи.',
  },
  'run.runningEdited': {
    en: 'The edited {name} is running.',
    bg: 'Променената програма {name} работи.',
  },
  'run.reading': {
    en: '{name} is waiting for a line: type it into the terminal, then Enter.',
    bg: '{name} чака ред: напиши го в терминала и натисни Enter.',
  },
  'run.readingEdited': {
    en: 'The edited {name} is waiting for a line: type it into the terminal, then Enter.',
    bg: 'Променената програма {name} чака ред: напиши го в терминала и натисни Enter.',
  },
  'run.paused': {
    en: '{name} is paused: press a key in the terminal.',
    bg: '{name} е на пауза: натисни клавиш в терминала.',
  },
  'run.pausedEdited': {
    en: 'The edited {name} is paused: press a key in the terminal.',
    bg: 'Променената програма {name} е на пауза: натисни клавиш в терминала.',
  },
  'run.key': {
    en: '{name} is waiting for a key: press one in the terminal.',
    bg: '{name} чака клавиш: натисни някой в терминала.',
  },
  'run.keyEdited': {
    en: 'The edited {name} is waiting for a key: press one in the terminal.',
    bg: 'Променената програма {name} чака клавиш: натисни някой в терминала.',
  },
  'run.ended': {
    en: '{name} has ended.',
    bg: '{name} приключи.',
  },
  'run.endedWithStatus': {
    en: '{name} has ended with status {status}.',
    bg: '{name} приключи с код на изход {status}.',
  },
  'run.stopped': {
    en: '{name} was stopped ({stop}).',
    bg: 'Програмата {name} беше спряна ({stop}).',
  },
  'run.interrupted': {
    en: '{name} was interrupted (Ctrl-C).',
    bg: 'Програмата {name} беше прекъсната (Ctrl-C).',
  },
  'run.outOfMemory': {
    en: '{name} ran out of memory.',
    bg: 'Паметта на програмата {name} свърши.',
  },
  'run.outOfStack': {
    en: '{name} ran out of stack: its calls went too deep.',
    bg: 'Стекът на програмата {name} свърши: извикванията ѝ се вложиха твърде дълбоко.',
  },
  'run.outOfStackAt': {
    en: '{name} ran out of stack: its calls went {depth} deep.',
    bg: 'Стекът на програмата {name} свърши: извикванията ѝ се вложиха {depth} нива.',
  },
  'run.trap': {
    en: "{name} stopped abnormally, with an error{where} (a trap; see the browser's console).",
    bg: 'Програмата {name} спря аварийно, с грешка{where} (trap; виж конзолата на браузъра).',
  },
  'run.divisionByZero': {
    en: '{name} stopped: an integer was divided by zero{where}.',
    bg: 'Програмата {name} спря: цяло число беше разделено на нула{where}.',
  },
  'run.divisionOverflow': {
    en: '{name} stopped: an integer division overflowed (the smallest int divided by -1){where}.',
    bg: 'Програмата {name} спря: целочислено деление препълни (най-малкото int, разделено на -1){where}.',
  },
  'run.outOfBounds': {
    en: "{name} stopped: it reached memory that is not its own (an index far out of an array's bounds, " +
      'or a bad pointer){where}.',
    bg: 'Програмата {name} спря: достъпи памет, която не е нейна (индекс далеч извън границите на ' +
      'масив или невалиден указател){where}.',
  },
  'run.aborted': {
    en: '{name} stopped: it was ended by abort(){where}; what it wrote last says why.',
    bg: 'Програмата {name} спря: прекратена с abort(){where}; последното, което написа, казва защо.',
  },
  'box.ok': { en: 'OK', bg: 'OK' },
  'box.cancel': { en: 'Cancel', bg: 'Отказ' },
  'box.abort': { en: 'Abort', bg: 'Прекрати' },
  'box.retry': { en: 'Retry', bg: 'Опитай пак' },
  'box.ignore': { en: 'Ignore', bg: 'Пренебрегни' },
  'box.yes': { en: 'Yes', bg: 'Да' },
  'box.no': { en: 'No', bg: 'Не' },
  'run.inFunction': {
    en: ', in {function}',
    bg: ', във функцията {function}',
  },
  'run.inFunctionAt': {
    en: ', in {function} at {line}',
    bg: ', във функцията {function}, на {line}',
  },
  'run.loadError': {
    en: '{name} could not be loaded ({problem}).',
    bg: 'Програмата {name} не можа да се зареди ({problem}).',
  },
  'run.notIsolated': {
    en: 'the page is not cross-origin isolated: serve it with web/serve, or load it once more',
    bg: 'страницата не е изолирана от другите източници (cross-origin isolated): отвори я през ' +
      'web/serve или я зареди още веднъж',
  },
  'run.compileError': {
    en: "{name} did not compile: the compiler's messages are below its source.",
    bg: 'Програмата {name} не се компилира: съобщенията на компилатора са под изходния ѝ код.',
  },
  'run.compileErrorEdited': {
    en: "The edited {name} did not compile: the compiler's messages are below its source.",
    bg: 'Променената програма {name} не се компилира: съобщенията на компилатора са под изходния ѝ код.',
  },
  'run.cancelled': {
    en: 'The compile of {name} was cancelled ({how}).',
    bg: 'Компилирането на {name} беше прекратено ({how}).',
  },
  'run.cancelledEdited': {
    en: 'The compile of the edited {name} was cancelled ({how}).',
    bg: 'Компилирането на променената програма {name} беше прекратено ({how}).',
  },
  'runner.workerFailed': {
    en: "the program's worker could not be started ({problem})",
    bg: 'нишката на програмата не можа да се стартира ({problem})',
  },
  'runner.scriptFailed': {
    en: 'its script could not be loaded',
    bg: 'скриптът ѝ не можа да се зареди',
  },
  'compiler.fetching': {
    en: 'Fetching the compiler…',
    bg: 'Компилаторът се изтегля…',
  },
  'compiler.fetched': {
    en: 'Fetching the compiler: {done} of {total} MB',
    bg: 'Компилаторът се изтегля: {done} от {total} MB',
  },
  'compiler.firstProgram': {
    en: 'The compiler is getting ready: compiling a first program…',
    bg: 'Компилаторът се подготвя: компилира първа програма…',
  },
  'compiler.ready': {
    en: 'The compiler is ready.',
    bg: 'Компилаторът е готов.',
  },
  'compiler.notStarted': {
    en: 'The compiler could not be started: {problem}.',
    bg: 'Компилаторът не можа да се стартира: {problem}.',
  },
  'compiler.workerStopped': {
    en: "the compiler's worker stopped ({problem})",
    bg: 'нишката на компилатора спря ({problem})',
  },
  'compiler.noMessage': {
    en: 'no message',
    bg: 'без съобщение',
  },
  'compiler.compiling': {
    en: 'Compiling…',
    bg: 'Компилира се…',
  },
  'compiler.cancelled': {
    en: 'The compile was cancelled.',
    bg: 'Компилирането беше прекратено.',
  },
  'compiler.failed': {
    en: 'The source did not compile.',
    bg: 'Изходният код не се компилира.',
  },
  'compiler.failedEdited': {
    en: 'The edited source did not compile.',
    bg: 'Промененият изходен код не се компилира.',
  },
  'compiler.compiled': {
    en: 'Compiled in {seconds} s.',
    bg: 'Компилирано за {seconds} с.',
  },
  'compiler.compiledWithWarnings': {
    en: "Compiled in {seconds} s, with the compiler's warnings below.",
    bg: 'Компилирано за {seconds} с, с предупрежденията на компилатора по-долу.',
  },
  'compiler.exceptions': {
    en: "this program uses C++ exceptions (try, throw or catch), which the page's C++ does not have: its " +
      'runtime is built without them. With them, the program runs on a computer with ./run FILE.cpp; ' +
      'without them, it runs here.',
    bg: 'тази програма използва изключения на C++ (try, throw или catch), които C++ на страницата няма: ' +
      'библиотеката ѝ е компилирана без тях. С тях програмата се изпълнява на компютър с ./run ФАЙЛ.cpp; ' +
      'без тях — тук.',
  },
  'check.button': {
    en: 'Check',
    bg: 'Провери',
  },
  'check.buttonTitle': {
    en: 'Run the program shown through every dialogue of the exercise chosen beside, and compare its output',
    bg: 'Изпълнява показаната програма с всеки диалог на избраното до бутона упражнение и сравнява изхода ѝ',
  },
  'check.against': {
    en: 'against',
    bg: 'спрямо',
  },
  'check.heading': {
    en: '{program} checked against {exercise}',
    bg: '{program}, проверена спрямо {exercise}',
  },
  'check.compiling': {
    en: 'Getting the program ready…',
    bg: 'Програмата се подготвя…',
  },
  'check.running': {
    en: 'Running dialogue {number} of {count}…',
    bg: 'Изпълнява се диалог {number} от {count}…',
  },
  'check.summary': {
    en: '{passed} of {count} dialogues passed.',
    bg: 'Успешни диалози: {passed} от {count}.',
  },
  'check.passed': {
    en: 'Dialogue {number}: passed.',
    bg: 'Диалог {number}: успешен.',
  },
  'check.failedAt': {
    en: 'Dialogue {number}: failed at line {line}.',
    bg: 'Диалог {number}: неуспешен на ред {line}.',
  },
  'check.waits': {
    en: 'Dialogue {number}: failed: the program waits for more input than the dialogue has.',
    bg: 'Диалог {number}: неуспешен: програмата чака повече вход, отколкото диалогът има.',
  },
  'check.timedOut': {
    en: 'Dialogue {number}: failed: the program did not end within {seconds} s.',
    bg: 'Диалог {number}: неуспешен: програмата не завърши за {seconds} s.',
  },
  'check.status': {
    en: 'Dialogue {number}: failed: the output is right, but the program ended with status {status}.',
    bg: 'Диалог {number}: неуспешен: изходът е верен, но програмата завърши с код {status}.',
  },
  'check.stopped': {
    en: 'Dialogue {number}: failed: the program stopped abnormally.',
    bg: 'Диалог {number}: неуспешен: програмата спря аварийно.',
  },
  'check.compileErrors': {
    en: 'The program does not compile: the compiler\'s messages are under the source.',
    bg: 'Програмата не се компилира: съобщенията на компилатора са под кода.',
  },
  'check.failedToStart': {
    en: 'The check could not run: {problem}',
    bg: 'Проверката не можа да се изпълни: {problem}',
  },
  'check.referenceFailed': {
    en: 'the exercise {exercise} did not end its own dialogue',
    bg: 'упражнението {exercise} не завърши собствения си диалог',
  },
  'check.caption': {
    en: 'Dialogue {number}, line by line: what it expects, and what the program wrote',
    bg: 'Диалог {number}, ред по ред: какво се очаква и какво изведе програмата',
  },
  'check.line': {
    en: 'Line',
    bg: 'Ред',
  },
  'check.expected': {
    en: 'Expected',
    bg: 'Очаквано',
  },
  'check.actual': {
    en: 'The program\'s',
    bg: 'От програмата',
  },
  'check.differs': {
    en: 'first difference',
    bg: 'първа разлика',
  },
  'source.step': {
    en: 'Step',
    bg: 'Стъпки',
  },
  'source.stepTitle': {
    en: 'Compile the source for stepping and start it at its first line (then F10, F11, Shift-F11, F8)',
    bg: 'Компилира програмата за изпълнение стъпка по стъпка и я спира на първия ред (после F10, F11, ' +
      'Shift-F11, F8)',
  },
  'step.controls': {
    en: 'Stepping',
    bg: 'Стъпки',
  },
  'step.next': {
    en: 'Next',
    bg: 'Следващ',
  },
  'step.nextTitle': {
    en: 'To the next line in this function (F10)',
    bg: 'До следващия ред в тази функция (F10)',
  },
  'step.into': {
    en: 'Into',
    bg: 'Влез',
  },
  'step.intoTitle': {
    en: 'Into the function this line calls (F11)',
    bg: 'Във функцията, която този ред извиква (F11)',
  },
  'step.out': {
    en: 'Out',
    bg: 'Излез',
  },
  'step.outTitle': {
    en: 'Out of this function (Shift-F11)',
    bg: 'Извън тази функция (Shift-F11)',
  },
  'step.run': {
    en: 'Continue',
    bg: 'Продължи',
  },
  'step.runTitle': {
    en: 'On to the end, or to the next breakpoint (F8)',
    bg: 'До края или до следващата точка на прекъсване (F8)',
  },
  'step.stop': {
    en: 'Stop',
    bg: 'Спри',
  },
  'step.stopTitle': {
    en: 'End the program',
    bg: 'Прекратява програмата',
  },
  'step.source': {
    en: "The source, stepped: click a line's number for a breakpoint",
    bg: 'Програмата по стъпки: щракни номера на ред за точка на прекъсване',
  },
  'step.breakpoint': {
    en: 'Breakpoint at line {line}',
    bg: 'Точка на прекъсване на ред {line}',
  },
  'step.stack': {
    en: 'Call stack',
    bg: 'Стек на извикванията',
  },
  'step.variables': {
    en: 'Variables',
    bg: 'Променливи',
  },
  'step.name': {
    en: 'Name',
    bg: 'Име',
  },
  'step.value': {
    en: 'Value',
    bg: 'Стойност',
  },
  'step.changed': {
    en: '(changed)',
    bg: '(променена)',
  },
  'step.notShown': {
    en: '(not shown)',
    bg: '(не се показва)',
  },
  'step.atLine': {
    en: 'Line {line}: {text}',
    bg: 'Ред {line}: {text}',
  },
  'step.over': {
    en: 'The run is over: Step starts it again.',
    bg: 'Изпълнението завърши: „Стъпка“ го започва отново.',
  },
  'step.size': {
    en: 'size {size}',
    bg: 'размер {size}',
  },
  'step.more': {
    en: 'Show more',
    bg: 'Покажи още',
  },
  'run.stepped': {
    en: '{name} is stopped at line {line}: Next (F10), Into (F11), Out (Shift-F11), Continue (F8).',
    bg: 'Програмата {name} е спряна на ред {line}: Следващ (F10), Влез (F11), Излез (Shift-F11), Продължи ' +
      '(F8).',
  },
  'run.steppedEdited': {
    en: 'The edited {name} is stopped at line {line}: Next (F10), Into (F11), Out (Shift-F11), Continue ' +
      '(F8).',
    bg: 'Променената програма {name} е спряна на ред {line}: Следващ (F10), Влез (F11), Излез ' +
      '(Shift-F11), Продължи (F8).',
  },
  'editor.find': {
    en: 'Find',
    bg: 'Търсене',
  },
  'editor.replace': {
    en: 'Replace',
    bg: 'Замяна',
  },
  'editor.next': {
    en: 'next',
    bg: 'следващо',
  },
  'editor.previous': {
    en: 'previous',
    bg: 'предишно',
  },
  'editor.all': {
    en: 'all',
    bg: 'всички',
  },
  'editor.matchCase': {
    en: 'match case',
    bg: 'главни и малки букви',
  },
  'editor.regexp': {
    en: 'regexp',
    bg: 'регулярен израз',
  },
  'editor.byWord': {
    en: 'by word',
    bg: 'цели думи',
  },
  'editor.replaceOne': {
    en: 'replace',
    bg: 'замени',
  },
  'editor.replaceAll': {
    en: 'replace all',
    bg: 'замени всички',
  },
  'editor.close': {
    en: 'close',
    bg: 'затвори',
  },
  'editor.currentMatch': {
    en: 'current match',
    bg: 'текущо съвпадение',
  },
  'editor.onLine': {
    en: 'on line',
    bg: 'на ред',
  },
  'editor.replacedOnLine': {
    en: 'replaced match on line $',
    bg: 'заменено съвпадение на ред $',
  },
  'editor.replacedMatches': {
    en: 'replaced $ matches',
    bg: 'заменени съвпадения: $',
  },
  'editor.goToLine': {
    en: 'Go to line',
    bg: 'Към ред',
  },
  'editor.go': {
    en: 'go',
    bg: 'отиди',
  },
  'editor.foldLine': {
    en: 'Fold line',
    bg: 'Свий реда',
  },
  'editor.unfoldLine': {
    en: 'Unfold line',
    bg: 'Разгъни реда',
  },
  'editor.foldedCode': {
    en: 'folded code',
    bg: 'свит код',
  },
  'editor.unfold': {
    en: 'unfold',
    bg: 'разгъни',
  },
  'editor.foldedLines': {
    en: 'Folded lines',
    bg: 'Свити редове',
  },
  'editor.unfoldedLines': {
    en: 'Unfolded lines',
    bg: 'Разгънати редове',
  },
  'editor.diagnostics': {
    en: 'Diagnostics',
    bg: 'Съобщения',
  },
  'editor.noDiagnostics': {
    en: 'No diagnostics',
    bg: 'Няма съобщения',
  },
  'editor.completions': {
    en: 'Completions',
    bg: 'Допълвания',
  },
  'editor.controlCharacter': {
    en: 'Control character',
    bg: 'Управляващ знак',
  },
  'editor.selectionDeleted': {
    en: 'Selection deleted',
    bg: 'Маркираното е изтрито',
  },
});

// The language a browser's `code` (navigator.language) gets: its own where the page has it.
export function languageOf(code) {
  const base = String(code ?? '').split('-')[0].toLowerCase();
  return Object.hasOwn(LANGUAGES, base) ? base : DEFAULT_LANGUAGE;
}

function storage() {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null; // refused (a private window): the choice lasts as long as the page
  }
}

// Outside a page (a worker, Node.js) the language is the default one, unless set.
let current = (() => {
  if (typeof document === 'undefined') {
    return DEFAULT_LANGUAGE;
  }
  let kept = null;
  try {
    kept = storage()?.getItem(KEPT_KEY) ?? null;
  } catch {
    // Nothing kept.
  }
  return Object.hasOwn(LANGUAGES, kept ?? '') ? kept : languageOf(globalThis.navigator?.language);
})();

export const language = () => current;

// The text of `key` in `inLanguage` (the page's, unless given), its {placeholders} filled from
// `values`. A key or a value that is missing is a mistake of the page's, thrown.
export function text(key, values = {}, inLanguage = current) {
  const entry = TEXTS[key];
  if (entry === undefined) {
    throw new Error(`no text ${key}`);
  }
  return (entry[inLanguage] ?? entry[DEFAULT_LANGUAGE]).replace(/\{(\w+)\}/g, (whole, name) => {
    if (!(name in values)) {
      throw new Error(`text ${key} needs a value for {${name}}`);
    }
    return String(values[name]);
  });
}

// The placeholders a text names, in order.
export const placeholders = (string) => [...string.matchAll(/\{(\w+)\}/g)].map((match) => match[1]).sort();

// What show() has put on the page: for each element, for its text ('') or an attribute, how the
// text is made and the text last put there.
const shown = new Map();
const listeners = new Set();

function put(element, attribute, string) {
  if (attribute === '') {
    element.textContent = string;
  } else {
    element.setAttribute(attribute, string);
  }
}
const read = (element, attribute) =>
  (attribute === '' ? element.textContent : element.getAttribute(attribute));

// Shows a text in `element` (its text, or with `attribute` that attribute): the text of `key`
// with `values`, or with `key` a function, what it returns. After a change of language it is
// shown again in the new one, for as long as the element still shows it (whatever else is put
// there instead, by show() or not, takes its place).
export function show(element, key, values = {}, attribute = '') {
  const make = typeof key === 'function' ? key : () => text(key, values);
  const string = make();
  put(element, attribute, string);
  if (!shown.has(element)) {
    shown.set(element, new Map());
  }
  shown.get(element).set(attribute, { make, string });
  return string;
}

// The value of `name` for the page's language, as the build writes it into <html
// data-NAME-LANGUAGE="…"> (the number of the exercises in words).
const pageValue = (name) => document.documentElement.getAttribute(`data-${name}-${current}`) ?? '';

// The static texts of index.html under `root`, as its data attributes name them.
export function showStatic(root = document) {
  const attributes = { text: '', textTitle: 'title', textLabel: 'aria-label', textContent: 'content' };
  for (const [data, attribute] of Object.entries(attributes)) {
    const name = data.replace(/[A-Z]/g, (letter) => `-${letter.toLowerCase()}`);
    for (const element of root.querySelectorAll(`[data-${name}]`)) {
      const key = element.dataset[data];
      show(element, () => text(key, { count: pageValue('count') }), {}, attribute);
    }
  }
}

// Calls `listener(language)` after each change of the language, until the function returned is
// called.
export function onLanguageChange(listener) {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

// The page in `code`'s language from now on, kept for the next visits.
export function setLanguage(code) {
  if (!Object.hasOwn(LANGUAGES, code)) {
    throw new Error(`no language ${code}`);
  }
  try {
    storage()?.setItem(KEPT_KEY, code);
  } catch {
    // Not kept: the choice lasts as long as the page.
  }
  if (code === current) {
    return;
  }
  current = code;
  if (typeof document !== 'undefined') {
    document.documentElement.lang = code;
    for (const [element, attributes] of shown) {
      for (const [attribute, entry] of attributes) {
        if (read(element, attribute) !== entry.string) {
          attributes.delete(attribute);
        } else {
          entry.string = entry.make();
          put(element, attribute, entry.string);
        }
      }
      if (attributes.size === 0) {
        shown.delete(element);
      }
    }
  }
  for (const listener of listeners) {
    listener(code);
  }
}
