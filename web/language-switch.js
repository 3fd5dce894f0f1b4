// The page in its language (catalogue.js) before anything else is shown: the static texts, and
// the switch of the language in the header, a button for each, the page's pressed.
import { language, LANGUAGES, onLanguageChange, setLanguage, showStatic } from './catalogue.js';

export function showLanguageSwitch(container) {
  document.documentElement.lang = language();
  showStatic();
  const buttons = Object.entries(LANGUAGES).map(([code, name]) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.id = `language-${code}`;
    button.lang = code;
    button.textContent = name;
    button.addEventListener('click', () => setLanguage(code));
    return button;
  });
  container.append(...buttons);
  const showPressed = () => {
    for (const button of buttons) {
      button.setAttribute('aria-pressed', String(button.lang === language()));
    }
  };
  showPressed();
  onLanguageChange(showPressed);
}
