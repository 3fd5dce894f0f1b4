// What a program built for stepping (console/stepping.h) and the page say to each other at a
// stop: its report, read in the encoding the program was compiled in, and the page's reply, the
// command and the breakpoints. A value in a report is a string, null (not shown), or
// {items: [{name, value} or {key, value}], size, more}: a class's members, or an array's or a
// container's elements, the first of them only when `more` is set.

// The commands, as the program takes them; `more` asks for the same stop's report again, with
// ten times as many elements of each value.
export const COMMANDS = { into: 0, next: 1, out: 2, run: 3, more: 4 };

// The reply to a stop: the command's byte, then a flag for each line from line 0, 1 for a
// breakpoint.
export function replyOf(command, breakpoints) {
  const reply = new Uint8Array(2 + Math.max(0, ...breakpoints));
  reply[0] = COMMANDS[command];
  for (const line of breakpoints) {
    reply[1 + line] = 1;
  }
  return reply;
}

// The report of a stop, from its bytes: the program's strings are in the encoding its source was
// compiled in ('windows-1251' for a learner's program saved so, else UTF-8, where a character cut
// in half is one replacement character, and the rest of the report as it is).
export function reportOf(bytes, encoding = 'utf-8') {
  return JSON.parse(new TextDecoder(encoding === 'windows-1251' ? 'windows-1251' : 'utf-8').decode(bytes));
}

const MOST_SHOWN = 120; // the characters of a value's one line

// A value on one line: a class as {x = 1, y = 2}, an array or a container as {1, 2, 3}, a map
// as {[1] = "a"}, "…" where there is more.
export function summary(value, room = MOST_SHOWN) {
  if (value === null || value === undefined || typeof value === 'string') {
    return value ?? null;
  }
  const parts = [];
  let length = 2;
  for (const item of value.items) {
    const shown = summary(item.value, Math.max(8, room - length));
    const part = 'key' in item ? `[${summary(item.key)}] = ${shown ?? '?'}`
      : /^\[\d+\]$/.test(item.name) ? shown ?? '?' : `${item.name} = ${shown ?? '?'}`;
    if (length + part.length > room) {
      parts.push('…');
      return `{${parts.join(', ')}}`;
    }
    parts.push(part);
    length += part.length + 2;
  }
  if (value.more || (value.size !== undefined && value.size > value.items.length)) {
    parts.push('…');
  }
  return `{${parts.join(', ')}}`;
}
