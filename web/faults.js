// What a program that stopped at a trap of WebAssembly did, told in words: the kind of fault,
// from the engine's message, and the function of the program's own it happened in, from the
// trap's stack and the names the linker kept in the module. Pure: the program's worker uses it,
// and the tests run it under Node.js.
const utf8 = new TextDecoder();

// The kind of fault a trap of WebAssembly is, from the engine's message (V8's, SpiderMonkey's and
// JavaScriptCore's say it each in words of their own): 'division' (an integer divided by zero),
// 'overflow' (the smallest integer divided by -1), 'bounds' (memory out of the program's), 'abort'
// (the program called abort), else 'trap'.
export function faultOf(message) {
  const kinds = [['division', /divi(de|sion) by zero/i], ['overflow', /unrepresentable|integer overflow/i],
    ['bounds', /out of bounds/i], ['abort', /unreachable/i]];
  return kinds.find(([, words]) => words.test(message))?.[0] ?? 'trap';
}

// The names of a module's functions, by their index, from its "name" section (empty without one).
export function functionNames(module) {
  const names = new Map();
  for (const section of WebAssembly.Module.customSections(module, 'name')) {
    const bytes = new Uint8Array(section);
    let at = 0;
    const number = () => {
      let value = 0;
      for (let shift = 0; ; shift += 7) {
        const byte = bytes[at++];
        value += (byte & 0x7f) * 2 ** shift;
        if (byte < 0x80 || at >= bytes.length) return value;
      }
    };
    while (at < bytes.length) {
      const id = bytes[at++];
      const size = number();
      const end = at + size;
      if (id === 1) {
        for (let count = number(); count > 0 && at < end; --count) {
          const index = number();
          const length = number();
          names.set(index, utf8.decode(bytes.subarray(at, at + length)));
          at += length;
        }
      }
      at = end;
    }
  }
  return names;
}

// A function of the program's own as the program names it (average, Matrix::get), from the name
// the linker gave it ("average(int, int)", "int Matrix::get() const"); null for one of the C++
// library's ("std::..."), the console's, the C runtime's, or the C library's (a name without
// its parameters). "main" is the program's, under any of the names the C library starts it by.
export function ownFunction(linked) {
  if (/^(main|__original_main|__main_argc_argv|__main_void)$/.test(linked)) {
    return 'main';
  }
  const open = linked.indexOf('(');
  if (open <= 0) {
    return null;
  }
  // Without a template's arguments and a return type before the name.
  let name = linked.slice(0, open);
  for (let before = ''; before !== name;) {
    before = name;
    name = name.replace(/<[^<>]*>/g, '');
  }
  if (/(^|[ :])operator (new|delete)/.test(name)) {
    return null;
  }
  name = name.trim().split(' ').at(-1);
  if (/^(std|console|windows_\w*|__\w*)::|^__/.test(name) || name === '') {
    return null;
  }
  return name;
}

// The frames of the stack of `error` (a trap), innermost first: the function by the name the
// linker gave it, and the offset in the module of the instruction it was at (the trap's, or the
// call to the next frame's) where the engine tells it (V8 and SpiderMonkey: ":0x1a2b" after the
// function, JavaScriptCore: none). The engines name a frame's function by its index
// (wasm-function[12]) or, JavaScriptCore, by its name (wasm-function[name]); `names` are the
// module's, by index.
function stackFrames(error, names) {
  return [...String(error?.stack ?? '').matchAll(/wasm-function\[([^\]]+)\](?::0x([0-9a-f]+))?/gi)]
    .map(([, named, offset]) => ({ linked: /^\d+$/.test(named) ? names.get(Number(named)) : named,
      offset: offset === undefined ? null : Number.parseInt(offset, 16) }))
    .filter(({ linked }) => linked !== undefined);
}

// The kind of fault the trap `error` is (faultOf's kinds): an unreachable instruction is 'abort'
// only where the C library's abort() is on the stack (a failed assert, std::terminate), and a trap
// of the program's own otherwise (__builtin_trap, the end of a function that returns nothing).
export function faultKind(error, names) {
  const kind = faultOf(String(error?.message ?? error));
  return kind === 'abort' && !stackFrames(error, names).some(({ linked }) => linked === 'abort') ? 'trap' : kind;
}

// Where in the program's own code `error` (a trap) happened, from its stack: the innermost frame
// whose function is the program's (ownFunction), {function, line}, with its file and line
// ("faults.cpp:29") where `lineAt(offset)` gives them, else null; null when no frame is the
// program's.
export function faultPlace(error, names, lineAt = () => null) {
  for (const { linked, offset } of stackFrames(error, names)) {
    const own = ownFunction(linked);
    if (own !== null) {
      return { function: own, line: offset === null ? null : lineAt(offset) };
    }
  }
  return null;
}
