// A trap of a learner's program told in words (faults.js): its kind from each engine's message,
// and the learner's function it happened in, from the trap's stack as each engine writes it.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { faultKind, faultOf, faultPlace, functionNames, ownFunction } from '../../faults.js';

test("a trap's kind, from the words of V8, SpiderMonkey and JavaScriptCore", () => {
  for (const [message, kind] of [
    ['divide by zero', 'division'],
    ['integer divide by zero', 'division'],
    ['Division by zero', 'division'],
    ['divide result unrepresentable', 'overflow'],
    ['integer overflow', 'overflow'],
    ['Integer overflow', 'overflow'],
    ['memory access out of bounds', 'bounds'],
    ['index out of bounds', 'bounds'],
    ['Out of bounds memory access', 'bounds'],
    ['unreachable', 'abort'],
    ['unreachable executed', 'abort'],
    ['Unreachable code should not be executed', 'abort'],
    ['null function or function signature mismatch', 'trap'],
  ]) {
    assert.equal(faultOf(message), kind, message);
  }
});

test("the learner's own function, by the name the linker gave it", () => {
  for (const [linked, own] of [
    ['__original_main', 'main'],
    ['__main_argc_argv', 'main'],
    ['average(int, int)', 'average'],
    ['digits(std::__2::basic_string<char, std::__2::char_traits<char>, std::__2::allocator<char>> const&)', 'digits'],
    ['Matrix::get(int) const', 'Matrix::get'],
    ['int biggest<int>(int, int)', 'biggest'],
    ['std::__2::stoi(std::__2::basic_string<char> const&, unsigned long*, int)', null],
    ['console::detail::flush_output()', null],
    ['windows_stop::tell(std::__2::basic_string_view<char, std::__2::char_traits<char>>)', null],
    ['__cxxabiv1::__class_type_info::can_catch(__cxxabiv1::__shim_type_info const*, void*&) const', null],
    ['operator new(unsigned long)', null],
    ['abort', null],
    ['memcpy', null],
  ]) {
    assert.equal(ownFunction(linked), own, linked);
  }
});

// A module of three functions whose name section names them (the engines' stacks give their
// indices), as wasm-ld writes it: function 0 abort, 1 average(int, int), 2 __original_main.
function moduleWithNames(names) {
  const bytes = [];
  const number = (value) => {
    do {
      bytes.push((value & 0x7f) | (value > 0x7f ? 0x80 : 0));
      value >>>= 7;
    } while (value > 0);
  };
  const text = (string) => {
    const encoded = Buffer.from(string);
    number(encoded.length);
    bytes.push(...encoded);
  };
  const entries = [];
  names.forEach((name, index) => entries.push([index, name]));
  const subsection = [];
  const body = [];
  {
    const saved = bytes.splice(0);
    number(entries.length);
    for (const [index, name] of entries) {
      number(index);
      text(name);
    }
    body.push(...bytes.splice(0), ...saved);
  }
  subsection.push(1);
  number(body.length);
  subsection.push(...bytes.splice(0), ...body);
  const section = [];
  text('name');
  section.push(...bytes.splice(0), ...subsection);
  const module = [0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, 0x00];
  number(section.length);
  module.push(...bytes.splice(0), ...section);
  return new WebAssembly.Module(Uint8Array.from(module));
}

// (The line is the stand-in's for the offset of the frame's instruction, where the stack has it.)
test("the function a trap happened in and the offset of its line, from V8's, SpiderMonkey's and JavaScriptCore's stacks", () => {
  const names = functionNames(moduleWithNames(['abort', 'average(int, int)', '__original_main']));
  assert.deepEqual([...names], [[0, 'abort'], [1, 'average(int, int)'], [2, '__original_main']]);
  const lineAt = (offset) => (offset === 0x10 ? null : `at ${offset.toString(16)}`);
  for (const [engine, stack, place] of [
    ['V8', 'RuntimeError: divide by zero\n    at program.wasm.average (wasm://wasm/program.wasm-1:wasm-function[1]:0xbd0)\n' +
      '    at program.wasm.__original_main (wasm://wasm/program.wasm-1:wasm-function[2]:0x8a8)',
    { function: 'average', line: 'at bd0' }],
    ['SpiderMonkey', 'abort@http://x/program.wasm:wasm-function[0]:0x10\n' +
      'main@http://x/program.wasm:wasm-function[2]:0x8A8\n', { function: 'main', line: 'at 8a8' }],
    ['JavaScriptCore', '<?>.wasm-function[abort]@[wasm code]\n<?>.wasm-function[average(int, int)]@[wasm code]\n',
      { function: 'average', line: null }],
    ['none of its own', '<?>.wasm-function[abort]@[wasm code]\n', null],
  ]) {
    assert.deepEqual(faultPlace({ stack }, names, lineAt), place, engine);
  }
});

test("an unreachable instruction is abort() only where the C library's abort is on the stack", () => {
  const names = functionNames(moduleWithNames(['abort', 'average(int, int)', '__original_main']));
  for (const [stack, message, kind] of [
    ['    at program.wasm.abort (wasm://wasm/program.wasm-1:wasm-function[0]:0x10)\n' +
      '    at program.wasm.__original_main (wasm://wasm/program.wasm-1:wasm-function[2]:0x8a8)', 'unreachable', 'abort'],
    ['    at program.wasm.__original_main (wasm://wasm/program.wasm-1:wasm-function[2]:0x8a8)', 'unreachable', 'trap'],
    ['<?>.wasm-function[abort]@[wasm code]\n<?>.wasm-function[main]@[wasm code]\n', 'Unreachable code should not be executed', 'abort'],
    ['main@http://x/program.wasm:wasm-function[2]:0x8a8\n', 'unreachable executed', 'trap'],
    ['    at program.wasm.average (wasm://wasm/program.wasm-1:wasm-function[1]:0xbd0)', 'divide by zero', 'division'],
  ]) {
    assert.equal(faultKind({ message, stack }, names), kind, stack);
  }
});
