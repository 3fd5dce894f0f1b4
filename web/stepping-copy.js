// The stepping copy of a program: its source with a call of the stepping runtime (stepping.h)
// before each statement, which stops there when the learner has asked for it, and a frame at the
// start of each function, which keeps the call stack. The statements, their places and the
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

// The offset just past statement `node`.
function statementEnd(text, node) {
  switch (node.kind) {
    case 'CompoundStmt':
      return bare(node.range.end).offset + 1;
    case 'IfStmt':
      return statementEnd(text, node.inner.at(-1));
    case 'ForStmt':
    case 'WhileStmt':
    case 'CXXForRangeStmt':
    case 'SwitchStmt':
      return statementEnd(text, node.inner.at(-1));
    default:
      if (LABELS.has(node.kind)) {
        return statementEnd(text, node.inner.at(-1));
      }
      return semicolonAfter(text, bare(node.range.end).offset, bare(node.range.end).tokLen);
  }
}

// A C++ string literal of `text`.
const literal = (text) => `"${text.replace(/[\\"]/g, (c) => `\\${c}`)}"`;

// The variables one of a statement's declarations brings into scope.
function declared(node, kind = 'l') {
  const variables = [];
  for (const child of node?.inner ?? []) {
    if (child.kind === 'VarDecl' && child.name && !child.isImplicit) {
      variables.push({ name: child.name, kind, type: child.type?.qualType ?? '' });
    }
  }
  return variables;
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
  const records = new Map(); // the id of a class: its members

  const inMain = (node) => bare(node.range?.begin)?.inFile === file || bare(node.loc)?.inFile === file;

  // A call before statement `node`, with the variables in `scope`; braces around it where it is
  // the body of a loop or a branch, not a block.
  const hook = (node, scope, wrap) => {
    const at = bare(node.range.begin).offset;
    if (hooked.has(at)) {
      return;
    }
    hooked.add(at);
    const line = lineOf(at);
    lines.add(line);
    const seen = new Set();
    const variables = [];
    for (let k = scope.length - 1; k >= 0; --k) {
      if (!seen.has(scope[k].name)) {
        seen.add(scope[k].name);
        variables.unshift(scope[k]);
      }
    }
    const list = variables.map(({ name, kind }) => {
      const place = kind === 'm' ? `this->${name}` : name;
      return `__step_var(${literal(name)}, '${kind}', __builtin_addressof(${place}))`;
    }).join(', ');
    const call = `if (__step_stops(${line})) __step_pause(${line}, {${list}}); `;
    edits.push({ at, order: 2, text: wrap ? `{ ${call}` : call });
    if (wrap) {
      edits.push({ at: statementEnd(source, node), order: 0, text: ' }' });
    }
  };

  const block = (node, scope) => {
    const inner = [...scope];
    for (const child of node.inner ?? []) {
      statement(child, inner, false);
      if (child.kind === 'DeclStmt') {
        inner.push(...declared(child));
      }
    }
  };

  // Statement `node`, in a block (`wrap` false) or as the body of a loop or branch.
  const statement = (node, scope, wrap) => {
    if (!node?.kind || !node.range) {
      return;
    }
    if (LABELS.has(node.kind)) {
      statement(node.inner?.at(-1), scope, wrap);
      return;
    }
    if (node.kind === 'CompoundStmt') {
      block(node, scope);
      return;
    }
    if (node.kind === 'NullStmt' && !wrap) {
      return;
    }
    hook(node, scope, wrap);
    const inner = node.inner ?? [];
    switch (node.kind) {
      case 'IfStmt': {
        const within = [...scope];
        if (node.hasInit) {
          within.push(...declared(inner[0]));
        }
        if (node.hasVar) {
          within.push(...declared(inner[node.hasInit ? 1 : 0]));
        }
        const then = inner.length - (node.hasElse ? 2 : 1);
        statement(inner[then], within, true);
        if (node.hasElse) {
          statement(inner.at(-1), within, true);
        }
        break;
      }
      case 'ForStmt':
        statement(inner.at(-1), [...scope, ...declared(inner[0]), ...declared(inner[1])], true);
        break;
      case 'CXXForRangeStmt':
        statement(inner.at(-1), [...scope, ...declared(inner.at(-2))], true);
        break;
      case 'WhileStmt':
        statement(inner.at(-1), [...scope, ...(inner.length > 2 ? declared(inner[0]) : [])], true);
        break;
      case 'DoStmt':
        statement(inner[0], scope, true);
        break;
      case 'SwitchStmt':
        statement(inner.at(-1), scope, true);
        break;
      default:
        break;
    }
  };

  const fieldsOf = (record) => (record.inner ?? [])
    .filter((child) => child.kind === 'FieldDecl' && child.name && !child.isBitfield)
    .map((child) => ({ name: child.name, kind: 'm', type: child.type?.qualType ?? '' }));

  const functionDecl = (node, record) => {
    const body = node.inner?.find((child) => child.kind === 'CompoundStmt');
    if (body === undefined || node.isImplicit || node.constexpr || node.consteval || !inMain(body)) {
      return;
    }
    const scope = [];
    const owner = record ?? records.get(node.parentDeclContextId);
    if (METHODS.has(node.kind) && node.storageClass !== 'static' && owner !== undefined) {
      scope.push(...owner.fields);
    }
    for (const child of node.inner) {
      if (child.kind === 'ParmVarDecl' && child.name) {
        scope.push({ name: child.name, kind: 'p', type: child.type?.qualType ?? '' });
      }
    }
    const at = bare(body.range.begin).offset;
    if (hooked.has(`frame ${at}`)) {
      return;
    }
    hooked.add(`frame ${at}`);
    const name = owner?.name && METHODS.has(node.kind) ? `${owner.name}::${node.name}` : node.name;
    const line = lineOf(bare(node.loc ?? node.range.begin).offset);
    functions.push({ name, line });
    const main = name === 'main' && record === undefined ? 1 : 0;
    edits.push({ at: at + 1, order: 1, text: ` __step_frame __step_frame_(${literal(name)}, ${main});` });
    block(body, scope);
  };

  const declaration = (node, record) => {
    if (!node || typeof node !== 'object' || SKIPPED.has(node.kind)) {
      return;
    }
    if (node.kind === 'CXXRecordDecl' && node.id !== undefined) {
      const own = { name: node.name, fields: fieldsOf(node) };
      records.set(node.id, own);
      for (const child of node.inner ?? []) {
        declaration(child, own);
      }
      return;
    }
    if (FUNCTIONS.has(node.kind)) {
      functionDecl(node, record);
      return;
    }
    if (node.kind === 'FunctionTemplateDecl' || RECORDS.has(node.kind) || node.kind === 'NamespaceDecl' ||
      node.kind === 'LinkageSpecDecl' || node.kind === 'TranslationUnitDecl') {
      for (const child of node.inner ?? []) {
        declaration(child, node.kind === 'FunctionTemplateDecl' ? record : undefined);
      }
    }
  };

  // Classes first, so that a method defined outside its class finds its members.
  const collect = (node) => {
    if (!node || typeof node !== 'object' || SKIPPED.has(node.kind) || FUNCTIONS.has(node.kind)) {
      return;
    }
    if (node.kind === 'CXXRecordDecl' && node.id !== undefined) {
      records.set(node.id, { name: node.name, fields: fieldsOf(node) });
    }
    for (const child of node.inner ?? []) {
      collect(child);
    }
  };
  collect(ast);
  for (const child of ast.inner ?? []) {
    if (inMain(child) || child.kind === 'NamespaceDecl' || child.kind === 'LinkageSpecDecl') {
      declaration(child, undefined);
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
