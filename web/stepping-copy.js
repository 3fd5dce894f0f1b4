// The stepping copy of a program: its source with a call of the stepping runtime (stepping.h)
// before each statement and at each test of a loop's condition, which stops there when the
// learner has asked for it; a frame at the start of each function, which keeps the call stack and
// the globals in scope; and in each class of the program a member that writes its members. The statements, their places and the
// variables in scope at each come from Clang's syntax tree of the program, as JSON
// (-Xclang -ast-dump=json -fsyntax-only). The copy keeps every line where it was: what is added
// goes into lines, never between them, so that the line a stop reports is the source's own.
//
// The source is taken and given back as a binary string (one character a byte), since the tree's
// offsets count bytes, whatever the program's encoding.

// Statements that only label the one they hold: the call goes before that one.
const LABELS = new Set(['CaseStmt', 'DefaultStmt', 'LabelStmt', 'AttributedStmt']);
// Kinds of function whose body gets calls: a method's members are shown beside its locals.
const FUNCTIONS = new Set(['FunctionDecl', 'CXXMethodDecl', 'CXXConstructorDecl', 'CXXDestructorDecl',
  'CXXConversionDecl']);
const METHODS = new Set(['CXXMethodDecl', 'CXXConstructorDecl', 'CXXDestructorDecl', 'CXXConversionDecl']);
const RECORDS = new Set(['CXXRecordDecl', 'ClassTemplateDecl']);
// Kinds whose children hold no function of the program's own (instantiations repeat a template).
const SKIPPED = new Set(['ClassTemplateSpecializationDecl', 'ClassTemplatePartialSpecializationDecl']);

// The bare location of `location` (where a macro's expansion stands, for one in a macro).
const bare = (location) => location?.expansionLoc ?? location;

// Marks every location in `node` with the file it is in (`file`), as the dump names a file only
// where it changes from the location printed before; in the order the dump printed them.
function markFiles(node, state = { file: null }) {
  if (Array.isArray(node)) {
    for (const item of node) {
      markFiles(item, state);
    }
    return;
  }
  if (node === null || typeof node !== 'object') {
    return;
  }
  if ('offset' in node) {
    if ('file' in node) {
      state.file = node.file;
    }
    node.inFile = state.file;
  }
  for (const key in node) {
    const value = node[key];
    if (value !== null && typeof value === 'object') {
      markFiles(value, state);
    }
  }
}

// The line (from 1) of each byte offset of `text`.
function lineIndex(text) {
  const starts = [0];
  for (let at = text.indexOf('\n'); at !== -1; at = text.indexOf('\n', at + 1)) {
    starts.push(at + 1);
  }
  return (offset) => {
    let low = 0;
    let high = starts.length - 1;
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (starts[middle] <= offset) {
        low = middle;
      } else {
        high = middle - 1;
      }
    }
    return low + 1;
  };
}

// The offset just past the ';' that ends the statement whose last token begins at `from` (of
// `length` bytes): the first ';' outside brackets, literals and comments from there.
function semicolonAfter(text, from, length) {
  if (text[from] === ';') {
    return from + 1;
  }
  let depth = 0;
  for (let at = from + length; at < text.length; ++at) {
    const c = text[at];
    if (c === '/' && text[at + 1] === '/') {
      at = text.indexOf('\n', at);
      if (at === -1) {
        break;
      }
    } else if (c === '/' && text[at + 1] === '*') {
      at = text.indexOf('*/', at + 2) + 1;
      if (at === 0) {
        break;
      }
    } else if (c === '"' || (c === '\'' && !/[0-9A-Fa-f]/.test(text[at - 1]))) {
      for (++at; at < text.length && text[at] !== c; ++at) {
        if (text[at] === '\\') {
          ++at;
        }
      }
    } else if (c === '(' || c === '[' || c === '{') {
      ++depth;
    } else if (c === ')' || c === ']' || c === '}') {
      --depth;
    } else if (c === ';' && depth <= 0) {
      return at + 1;
    }
  }
  throw new Error(`no end of the statement at byte ${from}`);
}

// The offset of the first character of `text` from `at` on that is no blank or comment.
function skipBlanks(text, at) {
  for (;;) {
    if (/\s/.test(text[at] ?? '')) {
      ++at;
    } else if (text.startsWith('//', at)) {
      const end = text.indexOf('\n', at);
      at = end === -1 ? text.length : end;
    } else if (text.startsWith('/*', at)) {
      const end = text.indexOf('*/', at + 2);
      at = end === -1 ? text.length : end + 2;
    } else {
      return at;
    }
  }
}

// Whether `location` is in a macro's expansion.
const inMacro = (location) => location?.expansionLoc !== undefined;

// The offset just past the expansion of the macro whose name begins at `at` (of `length` bytes):
// past the ')' of its arguments, if it has any.
function expansionEnd(text, at, length) {
  const end = at + length;
  let k = skipBlanks(text, end);
  if (text[k] !== '(') {
    return end;
  }
  let depth = 0;
  for (; k < text.length; ++k) {
    const c = text[k];
    if (c === '"' || c === '\'') {
      for (++k; k < text.length && text[k] !== c; ++k) {
        if (text[k] === '\\') {
          ++k;
        }
      }
    } else if (c === '(') {
      ++depth;
    } else if (c === ')' && --depth === 0) {
      return k + 1;
    }
  }
  return end;
}

// The offset just past statement `node`. One that ends in a macro's expansion ends with it, and
// with the ';' after it, if one follows.
function statementEnd(text, node) {
  const end = node.range.end;
  if (inMacro(end) && !['IfStmt', 'ForStmt', 'WhileStmt', 'CXXForRangeStmt', 'SwitchStmt'].includes(node.kind) &&
    !LABELS.has(node.kind)) {
    const past = expansionEnd(text, end.expansionLoc.offset, end.expansionLoc.tokLen);
    const next = skipBlanks(text, past);
    return text[next] === ';' ? next + 1 : past;
  }
  switch (node.kind) {
    case 'CompoundStmt':
      return end.offset + 1;
    case 'IfStmt':
    case 'ForStmt':
    case 'WhileStmt':
    case 'CXXForRangeStmt':
    case 'SwitchStmt':
      return statementEnd(text, node.inner.at(-1));
    default:
      if (LABELS.has(node.kind)) {
        return statementEnd(text, node.inner.at(-1));
      }
      return semicolonAfter(text, end.offset, end.tokLen);
  }
}

// A C++ string literal of `text`.
const literal = (text) => `"${text.replace(/[\\"]/g, (c) => `\\${c}`)}"`;

// The variables one of a statement's declarations brings into scope (a structured binding's
// names too).
function declared(node, kind = 'l') {
  const variables = [];
  for (const child of node?.inner ?? []) {
    if (child.kind === 'VarDecl' && child.name && !child.isImplicit) {
      variables.push({ name: child.name, kind, type: child.type?.qualType ?? '' });
    } else if (child.kind === 'DecompositionDecl') {
      for (const binding of child.inner ?? []) {
        if (binding.kind === 'BindingDecl' && binding.name) {
          variables.push({ name: binding.name, kind, type: '' });
        }
      }
    }
  }
  return variables;
}

// The statement a label (or labels) stands before.
const labelled = (node) => (LABELS.has(node?.kind) ? labelled(node.inner?.at(-1)) : node);

// The sizes of an array whose size is known at run time only (int a[n][2]), as the number of its
// dimensions; 0 for any other type.
function runtimeDimensions(type) {
  const sizes = /((?:\[[^\][]*\])+)$/.exec(type)?.[1].match(/\[[^\]]*\]/g) ?? [];
  return sizes.some((size) => !/^\[\d+\]$/.test(size)) ? sizes.length : 0;
}

// The argument of __step_pause that hands over variable `variable` ({name, kind, type}) as `place`.
function handed({ name, kind, type }, place) {
  const dimensions = runtimeDimensions(type);
  if (dimensions === 0) {
    return `__step_var(${literal(name)}, '${kind}', __builtin_addressof(${place}))`;
  }
  const index = (count) => `(${place})${'[0]'.repeat(count)}`;
  const sizes = Array.from({ length: dimensions }, (_, k) => `sizeof ${index(k)} / sizeof ${index(k + 1)}`);
  return `__step_var(${literal(name)}, '${kind}', __builtin_addressof(${index(dimensions)}), ${sizes.join(', ')})`;
}

// Writes the stepping copy of `source` (a binary string) from `ast` (the parsed JSON of the
// dump), whose own file the dump names `file`: {text, lines, functions}, with the lines that
// have a call before a statement on them (a breakpoint can stop there) and each function's name
// and first line.
export function steppingCopy(source, ast, file) {
  markFiles(ast);
  const lineOf = lineIndex(source);
  const edits = []; // {at, order, text}: at equal offsets, a closing brace, then a frame, then a call
  const hooked = new Set();
  const lines = new Set();
  const functions = [];
  const records = new Map(); // the id of a class: its name and members
  const globals = []; // {name, kind, type, place, at}: the program's variables outside functions
  const outermost = new Map(); // the offset of a macro's expansion: the statements it begins
  const firstAt = new Map(); // and the first of them

  const inMain = (node) => bare(node.range?.begin)?.inFile === file || bare(node.loc)?.inFile === file;

  const call = (line, scope) => {
    const seen = new Set();
    const variables = [];
    for (let k = scope.length - 1; k >= 0; --k) {
      if (!seen.has(scope[k].name)) {
        seen.add(scope[k].name);
        variables.unshift(scope[k]);
      }
    }
    const list = variables.map((variable) =>
      `, ${handed(variable, variable.kind === 'm' ? `this->${variable.name}` : variable.name)}`).join('');
    lines.add(line);
    return `__step_pause(${line}${list})`;
  };

  // A call before statement `node`, with the variables in `scope` (none with `stop` false);
  // braces around it where it is the body of a loop or a branch, not a block. In a macro's
  // expansion, only the first statement it begins has one, before the macro.
  const hook = (node, scope, wrap, stop = true) => {
    const at = bare(node.range.begin).offset;
    if (inMacro(node.range.begin) && firstAt.get(at) !== node) {
      stop = false;
    }
    if (hooked.has(at)) {
      return;
    }
    hooked.add(at);
    const line = lineOf(at);
    const text = stop ? `if (__step_stops(${line})) ${call(line, scope)}; ` : '';
    edits.push({ at, order: 2, text: wrap ? `{ ${text}` : text });
    if (wrap) {
      edits.push({ at: statementEnd(source, node), order: 0, text: ' }' });
    }
  };

  // A call at each test of a loop's condition `condition`, at `line`: false where it cannot have
  // one (a condition that declares a variable, or that a macro begins).
  const conditionHook = (condition, line, scope) => {
    if (!condition?.kind || !condition.range || inMacro(condition.range.begin)) {
      return false;
    }
    edits.push({ at: condition.range.begin.offset, order: 2,
      text: `(__step_stops(${line}) ? ${call(line, scope)} : (void)0), ` });
    return true;
  };

  // The statements each macro's expansion begins, outermost only: a body from a macro is
  // stepped as one statement where its expansion holds it alone.
  const countMacros = (node, parent) => {
    if (!node || typeof node !== 'object') {
      return;
    }
    if (node.range && /Stmt$|Operator$|Expr$/.test(node.kind ?? '') && inMacro(node.range.begin)) {
      const at = node.range.begin.expansionLoc.offset;
      if (!(parent?.range && inMacro(parent.range.begin) && parent.range.begin.expansionLoc.offset === at)) {
        outermost.set(at, (outermost.get(at) ?? 0) + 1);
        if (!firstAt.has(at)) {
          firstAt.set(at, node);
        }
      }
    }
    for (const child of node.inner ?? []) {
      countMacros(child, node);
    }
  };

  const block = (node, scope) => {
    const inner = [...scope];
    for (const child of node.inner ?? []) {
      statement(child, inner, false, node);
      const own = labelled(child);
      if (own?.kind === 'DeclStmt') {
        inner.push(...declared(own));
        for (const declaration of own.inner ?? []) {
          if (declaration.kind === 'CXXRecordDecl') {
            record(declaration);
          }
        }
      }
    }
  };

  // Statement `node`, in a block (`wrap` false) or as the body of `parent`, a loop or a branch.
  const statement = (node, scope, wrap, parent) => {
    if (!node?.kind || !node.range) {
      return;
    }
    if (LABELS.has(node.kind)) {
      statement(node.inner?.at(-1), scope, wrap, parent);
      return;
    }
    if (wrap && inMacro(node.range.begin)) {
      // A body from a macro: one statement, stepped where its expansion holds it alone and its
      // loop or branch is not in the same expansion.
      const at = node.range.begin.expansionLoc.offset;
      const same = inMacro(parent?.range?.begin) && parent.range.begin.expansionLoc.offset === at;
      if (same || outermost.get(at) !== 1 || firstAt.get(at) !== node) {
        return;
      }
      hook(node, scope, true);
      return;
    }
    if (node.kind === 'CompoundStmt') {
      block(node, scope);
      return;
    }
    if (node.kind === 'NullStmt' && !wrap) {
      return;
    }
    const inner = node.inner ?? [];
    const line = lineOf(bare(node.range.begin).offset);
    switch (node.kind) {
      case 'IfStmt': {
        hook(node, scope, wrap);
        const within = [...scope];
        if (node.hasInit) {
          within.push(...declared(inner[0]));
        }
        if (node.hasVar) {
          within.push(...declared(inner[node.hasInit ? 1 : 0]));
        }
        const then = inner.length - (node.hasElse ? 2 : 1);
        statement(inner[then], within, true, node);
        if (node.hasElse) {
          statement(inner.at(-1), within, true, node);
        }
        break;
      }
      case 'ForStmt': {
        // A loop stops at its condition, at each pass; without one, once, before it.
        const within = [...scope, ...declared(inner[0]), ...declared(inner[1])];
        hook(node, scope, wrap, inner[1]?.kind !== undefined || !conditionHook(inner[2], line, within));
        statement(inner.at(-1), within, true, node);
        break;
      }
      case 'WhileStmt': {
        const variable = inner.length > 2;
        hook(node, scope, wrap, variable || !conditionHook(inner[0], line, scope));
        statement(inner.at(-1), [...scope, ...(variable ? declared(inner[0]) : [])], true, node);
        break;
      }
      case 'DoStmt': {
        hook(node, scope, wrap);
        statement(inner[0], scope, true, node);
        conditionHook(inner[1], lineOf(bare(inner[1].range.begin).offset), scope);
        break;
      }
      case 'CXXForRangeStmt': {
        // A range's loop stops at its head at each pass, with the element taken (an empty range's
        // loop, then, not at all).
        const body = inner.at(-1);
        const within = [...scope, ...declared(inner.at(-2))];
        const passes = body?.range !== undefined && !inMacro(body.range.begin);
        hook(node, scope, wrap, !passes);
        if (passes) {
          edits.push({ at: body.range.begin.offset, order: 1,
            text: `{ if (__step_stops(${line})) ${call(line, within)}; ` });
          edits.push({ at: statementEnd(source, body), order: 0, text: ' }' });
        }
        statement(body, within, true, node);
        break;
      }
      case 'SwitchStmt':
        hook(node, scope, wrap);
        statement(inner.at(-1), scope, true, node);
        break;
      default:
        hook(node, scope, wrap);
        break;
    }
  };

  const fieldsOf = (node) => (node.inner ?? [])
    .filter((child) => child.kind === 'FieldDecl' && child.name)
    .map((child) => ({ name: child.name, kind: 'm', type: child.type?.qualType ?? '', bitfield: child.isBitfield === true }));

  // A class of the program's own: a member that writes its members, its bases' first (those of
  // the program's own), before its closing brace.
  const record = (node) => {
    const end = node.range?.end;
    if (!node.completeDefinition || node.tagUsed === 'union' || !end || inMacro(end) || !inMain(node) ||
      hooked.has(`record ${end.offset}`)) {
      return;
    }
    hooked.add(`record ${end.offset}`);
    const names = new Set([...records.values()].map(({ name }) => name));
    const bases = (node.bases ?? []).map(({ type }) => type?.qualType ?? '')
      .filter((type) => names.has(type.replace(/<.*$/, '')))
      .map((type) => `this->${type}::__step_members(__o);`);
    const members = fieldsOf(node).map(({ name, bitfield }) => (bitfield
      ? `__o.member(${literal(name)}, static_cast<decltype(this->${name})>(this->${name}));`
      : `__o.member(${literal(name)}, this->${name});`));
    edits.push({ at: end.offset, order: 0, text: ` public: void __step_members(::__stepping::Out& __o) const { ${
      [...bases, ...members].join(' ')} } ` });
  };

  // The variables of the program outside functions, each with where it is declared.
  const global = (node, namespace) => {
    if (node.kind !== 'VarDecl' || !node.name || node.isImplicit || node.storageClass === 'extern' ||
      node.tls !== undefined || !inMain(node)) {
      return;
    }
    globals.push({ name: node.name, kind: 'g', type: node.type?.qualType ?? '',
      place: `::${namespace.map((name) => `${name}::`).join('')}${node.name}`, at: bare(node.range.begin).offset });
  };

  const functionDecl = (node, record) => {
    const body = node.inner?.find((child) => child.kind === 'CompoundStmt');
    if (body === undefined || node.isImplicit || node.constexpr || node.consteval || !inMain(body) ||
      inMacro(body.range.begin)) {
      return;
    }
    const scope = [];
    const owner = record ?? records.get(node.parentDeclContextId);
    if (METHODS.has(node.kind) && node.storageClass !== 'static' && owner !== undefined) {
      scope.push(...owner.fields.filter(({ bitfield }) => !bitfield));
    }
    for (const child of node.inner) {
      if (child.kind === 'ParmVarDecl' && child.name) {
        scope.push({ name: child.name, kind: 'p', type: child.type?.qualType ?? '' });
      }
    }
    const at = body.range.begin.offset;
    if (hooked.has(`frame ${at}`)) {
      return;
    }
    hooked.add(`frame ${at}`);
    const name = owner?.name && METHODS.has(node.kind) ? `${owner.name}::${node.name}` : node.name;
    const line = lineOf(bare(node.loc ?? node.range.begin).offset);
    functions.push({ name, line });
    const main = name === 'main' && record === undefined ? 1 : 0;
    const visible = globals.filter((variable) => variable.at < bare(node.range.begin).offset)
      .map((variable) => `${handed(variable, variable.place)}, `).join('');
    const frame = `__step_frame __step_frame_(${literal(name)}, ${main}, __step_globals_);`;
    edits.push({ at: at + 1, order: 1,
      text: [' static constexpr ::__stepping::Variable __step_globals_[] =', `{${visible}{}};`, frame].join(' ') });
    countMacros(body, node);
    block(body, scope);
  };

  const declaration = (node, record, namespace) => {
    if (!node || typeof node !== 'object' || SKIPPED.has(node.kind)) {
      return;
    }
    if (node.kind === 'CXXRecordDecl' && node.id !== undefined) {
      const own = records.get(node.id);
      if (own !== undefined) {
        record = own;
      }
      if (node.completeDefinition) {
        recordOf(node);
      }
      for (const child of node.inner ?? []) {
        declaration(child, own, namespace);
      }
      return;
    }
    if (FUNCTIONS.has(node.kind)) {
      functionDecl(node, record);
      return;
    }
    if (record === undefined) {
      global(node, namespace);
    }
    if (node.kind === 'FunctionTemplateDecl' || RECORDS.has(node.kind) || node.kind === 'NamespaceDecl' ||
      node.kind === 'LinkageSpecDecl' || node.kind === 'TranslationUnitDecl') {
      const inner = node.kind === 'NamespaceDecl' && node.name ? [...namespace, node.name] : namespace;
      for (const child of node.inner ?? []) {
        declaration(child, node.kind === 'FunctionTemplateDecl' ? record : undefined, inner);
      }
    }
  };
  const recordOf = record;

  // Classes first, so that a method defined outside its class finds its members.
  const collect = (node) => {
    if (!node || typeof node !== 'object' || SKIPPED.has(node.kind) || FUNCTIONS.has(node.kind)) {
      return;
    }
    if (node.kind === 'CXXRecordDecl' && node.id !== undefined && !records.has(node.id)) {
      records.set(node.id, { name: node.name, fields: fieldsOf(node) });
    }
    for (const child of node.inner ?? []) {
      collect(child);
    }
  };
  collect(ast);
  for (const child of ast.inner ?? []) {
    if (inMain(child) || child.kind === 'NamespaceDecl' || child.kind === 'LinkageSpecDecl') {
      declaration(child, undefined, []);
    }
  }

  edits.sort((a, b) => a.at - b.at || a.order - b.order);
  let text = '';
  let from = 0;
  for (const edit of edits) {
    text += source.slice(from, edit.at) + edit.text;
    from = edit.at;
  }
  text += source.slice(from);
  return { text, lines: [...lines].sort((a, b) => a - b), functions };
}
