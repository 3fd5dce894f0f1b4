// The page's npm packages are installed in the build folder (build/web/npm/node_modules), which
// is no folder above web/test/ or benchmarks/: the build copies this file beside them, and
//   node --import ./build/web/npm/packages.mjs ...
// resolves a package import that Node finds nowhere else from there.
import { register } from 'node:module';
import { isMainThread } from 'node:worker_threads';

export async function resolve(specifier, context, nextResolve) {
  try {
    return await nextResolve(specifier, context);
  } catch (error) {
    const bare = !/^(\.|\/|[a-z][a-z0-9+.-]*:)/i.test(specifier);
    if (error?.code !== 'ERR_MODULE_NOT_FOUND' || !bare) {
      throw error;
    }
    return nextResolve(specifier, { ...context, parentURL: import.meta.url });
  }
}

if (isMainThread) {
  register(import.meta.url);
}
