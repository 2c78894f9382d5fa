#!/usr/bin/env python3
"""Finds names that two sources of one unity batch both define.

A unity batch compiles its sources as one translation unit, so a file-local name (a constant, a
helper, a type, a using-declaration, a macro) one source defines meets the same name of every
later source of its batch. Most such pairs fail to compile; two functions of one name and
different parameters compile and let a call resolve to the other file's overload. This script
lists every such pair over a configured build directory's batches, so a batch never holds one.

Usage: tools/check-unity-batches.py <build-dir> <target> [<target>...]
       tools/check-unity-batches.py --alone <build-dir> <target>
       tools/check-unity-batches.py --apart <build-dir> <target>
The first form checks the batches of the named targets (exit status 1 when a pair is found). The
second lists, for each source of the target compiled on its own or kept apart from its main
batches, the names another source of the target also defines: what keeps it out of them. The
third sorts those sources into as few lists as it can in which no two sources define one name
(the lists tessel_unity_groups takes).

Scopes: an anonymous namespace counts as its enclosing namespace; a namespace a using-directive
of the batch opens (at namespace scope or in a function body) counts as the namespace it is
opened into. Names only visible inside a class
or a function are not compared. The project's headers a source includes (found through the
target's -I directories) count too: a pair meets only in the batch where no source of it includes
both files and opens them into one scope on its own. The check reports every such pair of two
sources' names, and a pair with a header's name where one of the two is a function; the lists of
--apart also keep apart the pairs that would fail to compile (a header's constant, namespaces
that the batch's using-directives open into one scope). Needs Universal Ctags.
"""
import collections
import glob
import json
import os
import re
import subprocess
import sys

KINDS = {'function', 'variable', 'class', 'struct', 'union', 'enum', 'typedef', 'name', 'macro'}
# The test macros expand to classes whose names carry the test's own name.
IGNORED = {'TEST', 'TEST_F', 'TEST_P', 'TYPED_TEST', 'TYPED_TEST_P', 'INSTANTIATE_TEST_SUITE_P',
           'TYPED_TEST_SUITE', 'REGISTER_TYPED_TEST_SUITE_P', 'BENCHMARK', 'BENCHMARK_F', 'BENCHMARK_DEFINE_F',
           'BENCHMARK_REGISTER_F', 'BENCHMARK_MAIN'}
ANONYMOUS = re.compile(r'__anon\w+')

_tag_cache = {}


def tags_of(source):
    """The namespace-scope definitions, using-directives and macros of one source."""
    if source in _tag_cache:
        return _tag_cache[source]
    out = subprocess.run(['ctags', '--output-format=json', '--languages=C++', '--language-force=C++',
                          '--extras=+r', '--kinds-C++=+UNA', '--fields=+nKSsEr', '--fields-C++=+{properties}', '-f', '-', source],
                         capture_output=True, text=True, check=True).stdout
    definitions, directives, includes, namespaces = [], [], [], []
    for line in out.splitlines():
        tag = json.loads(line)
        if tag.get('_type') != 'tag':
            continue
        kind, scope_kind = tag.get('kind'), tag.get('scopeKind')
        scope = tag.get('scope', '')
        if kind == 'header':
            if tag.get('roles') == 'local':
                includes.append(tag['name'])
            continue
        if kind == 'using':
            if scope_kind in (None, 'namespace'):
                directives.append((plain_scope(scope), tag['name']))
            elif scope_kind == 'function':
                # A directive in a function body opens the namespace for that body only, but its
                # calls meet the opened names as members of the enclosing namespace: count it
                # there, from the function's own scope outwards.
                directives.append((plain_scope(scope).rpartition('::')[0], tag['name']))
            continue
        if kind in ('namespace', 'alias') and scope_kind in (None, 'namespace') and not ANONYMOUS.fullmatch(tag['name']):
            where, name = plain_scope(scope), tag['name']
            identity = (where + '::' if where else '') + name
            if kind == 'alias':
                # A namespace alias stands for the namespace it names (Universal Ctags 5.9 tags
                # it by that namespace's name).
                alias = re.search(r'namespace\s+(\w+)\s*=\s*:*([\w:]+)', tag.get('pattern', ''))
                if not alias:
                    continue
                name, identity = alias.group(1), alias.group(2)
            namespaces.append((name, where, identity, tag.get('line', 0), tag.get('pattern', '').strip('/^$')))
            continue
        if kind not in KINDS or tag['name'] in IGNORED or scope_kind not in (None, 'namespace'):
            continue
        if kind == 'macro' and tag.get('extras', '').find('reference') >= 0:
            continue
        pattern = tag.get('pattern', '')
        local = (kind in ('class', 'struct', 'union', 'enum', 'typedef', 'name', 'macro')
                 or '__anon' in scope or 'static' in tag.get('properties', '')
                 or (kind == 'variable' and re.search(r'\b(const|constexpr)\b', pattern)
                     and not re.search(r'\bextern\b', pattern)))
        definitions.append({'name': tag['name'], 'kind': kind, 'scope': plain_scope(scope), 'local': bool(local),
                            'full_scope': plain_scope(scope),
                            'line': tag.get('line', 0), 'what': pattern.strip('/^$').strip()})
    _tag_cache[source] = (definitions, directives, includes, namespaces)
    return _tag_cache[source]


_include_dirs = []


def headers_of(source, seen=None):
    """The project's headers a source includes, directly or through one another."""
    seen = set() if seen is None else seen
    for name in tags_of(source)[2]:
        for directory in [os.path.dirname(source)] + _include_dirs:
            path = os.path.normpath(os.path.join(directory, name))
            if os.path.isfile(path):
                if path not in seen:
                    seen.add(path)
                    headers_of(path, seen)
                break
    return seen


def plain_scope(scope):
    return '::'.join(part for part in scope.split('::') if part and not ANONYMOUS.fullmatch(part))


def opened_namespaces(sources):
    """Maps each namespace a using-directive of these sources opens to the one it opens into."""
    known = set()
    for source in sources:
        for definition in tags_of(source)[0]:
            scope = definition['scope']
            while scope:
                known.add(scope)
                scope = scope.rpartition('::')[0]
    mapping = {}
    for source in sources:
        for where, nominated in tags_of(source)[1]:
            nominated = nominated.lstrip(':')
            full = nominated
            # A relative name resolves from the directive's namespace outwards.
            outer = where
            while outer:
                if outer + '::' + nominated in known:
                    full = outer + '::' + nominated
                    break
                outer = outer.rpartition('::')[0]
            # Its names count as members of the nearest namespace enclosing both.
            common = []
            for a, b in zip(where.split('::') if where else [], full.split('::')):
                if a != b:
                    break
                common.append(a)
            if full != '::'.join(common):
                mapping[full] = '::'.join(common)
    return mapping


def normalised(scope, mapping):
    changed = True
    while changed:
        changed = False
        # The innermost opened namespace first: it is opened into its own enclosing scope.
        for opened, into in sorted(mapping.items(), key=lambda item: -len(item[0])):
            if scope == opened or scope.startswith(opened + '::'):
                scope = into + scope[len(opened):]
                scope = scope.lstrip(':')
                changed = True
                break
    return scope


def entity(definition):
    """The qualified name a definition declares, or the one a using-declaration names."""
    if definition['kind'] == 'name':
        match = re.match(r'using\s+(?:typename\s+)?:*([\w:]+)\s*;', definition['what'])
        return match.group(1) if match else definition['what']
    return (definition['full_scope'] + '::' if definition['full_scope'] else '') + definition['name']


def same_entity(a, b):
    """Whether two definitions may name one entity: a relative qualified name matches the
    qualified name it ends."""
    x, y = entity(a), entity(b)
    return x == y or x.endswith('::' + y) or y.endswith('::' + x)


def namespaces_of(sources, included, mapping):
    """Namespaces of different names that the batch's using-directives open into one scope
    where no source of the batch opens them together on its own: their members' names, a
    nested namespace's above all, become ambiguous in the batch's later sources."""
    by_key = collections.defaultdict(lambda: collections.defaultdict(list))
    for file in sorted(set(sources).union(*included.values())):
        for name, where, identity, line, pattern in tags_of(file)[3]:
            by_key[(normalised(where, mapping), name)][identity].append((file, {'line': line, 'what': pattern, 'where': where}))
    result = {}
    for key, originals in by_key.items():
        identities = sorted(originals)
        hazard = False
        for i, a in enumerate(identities):
            for b in identities[i + 1:]:
                if a.endswith('::' + b) or b.endswith('::' + a):
                    continue
                if all(unsafe(fa, da['where'], fb, db['where'], included)
                       for fa, da in originals[a] for fb, db in originals[b]):
                    hazard = True
        if hazard:
            result[key] = [originals[identity][0] for identity in identities]
    return result


_own_mappings = {}


def own_mapping(source, included):
    if source not in _own_mappings:
        _own_mappings[source] = opened_namespaces([source] + sorted(included[source]))
    return _own_mappings[source]


def unsafe(file_a, scope_a, file_b, scope_b, included):
    """Whether two files' names meet only in the batch: a source that includes both and opens
    them into one scope on its own compiles them together in any build."""
    for source, headers in included.items():
        sees = lambda f: f == source or f in headers
        if sees(file_a) and sees(file_b):
            own = own_mapping(source, included)
            if normalised(scope_a, own) == normalised(scope_b, own):
                return False
    return True


def clashes(sources, strict=True):
    """Pairs of definitions of one name in one scope from different sources, one of them file-local.
    Strict, a header's name counts as its includer's, and so do namespaces that using-directives
    open into one scope. Otherwise a pair with a header's name counts only where one of the two
    is a function (an overload a call may silently take), and two sources' type aliases do not
    count (the same type twice is allowed): those pairs fail to compile where they meet."""
    included = {source: headers_of(source) for source in sources}
    headers = sorted(set().union(*included.values())) if sources else []
    mapping = opened_namespaces(sources + headers)
    seen = collections.defaultdict(list)
    for source in sources + headers:
        for definition in tags_of(source)[0]:
            scope = normalised(definition['scope'], mapping)
            # A namespace of the file's own that it opens with a using-directive is file-local too.
            entry = dict(definition, local=definition['local'] or scope != definition['scope'])
            seen[(scope, definition['name'])].append((source, entry))
    found = []
    # Namespaces opened into one scope make a name ambiguous, which fails where it is used.
    for key, entries in sorted(namespaces_of(sources, included, mapping).items()) if strict else []:
        found.append((key, entries))
    if strict:
        # A namespace or namespace alias and another file's name of the same scope: the name is
        # ambiguous where it is used.
        spaces = collections.defaultdict(list)
        for file in sorted(set(sources).union(*included.values())):
            for name, where, identity, line, pattern in tags_of(file)[3]:
                spaces[(normalised(where, mapping), name)].append((file, where, line, pattern))
        for key, entries in sorted(seen.items()):
            for file, where, line, pattern in spaces.get(key, []):
                for source, definition in entries:
                    if source != file and unsafe(source, definition['scope'], file, where, included):
                        found.append((key, [(source, definition), (file, {'line': line, 'what': pattern})]))
                        break
                else:
                    continue
                break
    for key, entries in sorted(seen.items()):
        by_source = collections.OrderedDict()
        for source, definition in entries:
            by_source.setdefault(source, definition)
        if len(by_source) < 2:
            continue
        definitions = list(by_source.items())
        if not any(unsafe(a, da['scope'], b, db['scope'], included)
                   and (strict or 'function' in (da['kind'], db['kind']) or (
                       a in included and b in included and not {da['kind'], db['kind']} <= {'typedef', 'name'}))
                   for i, (a, da) in enumerate(definitions) for b, db in definitions[i + 1:]):
            continue
        if not any(d['local'] for _, d in definitions):
            continue
        # The same macro twice, or using-declarations of the entity a header defines, name one thing.
        if all(d['kind'] == 'macro' for _, d in definitions) and len({d['what'] for _, d in definitions}) == 1:
            continue
        if len([d for _, d in definitions if d['kind'] != 'name']) <= 1 and all(
                same_entity(d, e) for _, d in definitions for _, e in definitions if d['kind'] == 'name'):
            continue
        found.append((key, definitions))
    return found


def target_dirs(build, target):
    return glob.glob(os.path.join(build, '**', 'CMakeFiles', target + '.dir'), recursive=True)


def read_include_dirs(build, target):
    """The project's include directories of the target (-I, not the system ones)."""
    del _include_dirs[:]
    with open(os.path.join(build, 'build.ninja')) as f:
        inside = False
        for line in f:
            if line.startswith('build '):
                inside = ('CMakeFiles/' + target + '.dir/') in line.split(':')[0]
            elif inside and line.startswith('  INCLUDES = '):
                for path in re.findall(r'(?:^|\s)-I(\S+)', line[len('  INCLUDES = '):]):
                    if path not in _include_dirs:
                        _include_dirs.append(path)


def batches(build, target):
    read_include_dirs(build, target)
    # The batches the build compiles: a batch file of an earlier configuration stays behind.
    with open(os.path.join(build, 'build.ninja')) as f:
        compiled = set(re.findall(r'/' + re.escape(target) + r'\.dir/Unity/(unity_\w+_cxx\.cxx)\.o:', f.read()))
    result = []
    for directory in target_dirs(build, target):
        for batch in sorted(glob.glob(os.path.join(directory, 'Unity', 'unity_*_cxx.cxx'))):
            if os.path.basename(batch) not in compiled:
                continue
            with open(batch) as f:
                result.append((batch, re.findall(r'^#include "([^"]+)"', f.read(), re.M)))
    return result


def alone(build, target):
    """The target's sources compiled on their own, from the build's Ninja rules."""
    sources = []
    with open(os.path.join(build, 'build.ninja')) as f:
        for line in f:
            match = re.match(r'build (\S*CMakeFiles/' + re.escape(target) + r'\.dir/\S+\.cpp\.o): CXX_COMPILER\S* (\S+\.cpp)', line)
            if match and '/Unity/' not in match.group(1):
                source = match.group(2)
                sources.append(source if os.path.isabs(source) else os.path.normpath(os.path.join(build, source)))
    return sources


def kept_apart(build, target):
    """The sources compiled on their own and those of the batches kept apart from the main ones."""
    single = alone(build, target)
    for batch, sources in batches(build, target):
        if os.path.basename(batch).startswith('unity_apart'):
            single += sources
    return single


def apart_lists(build, target):
    """A greedy colouring of the kept-apart sources: the most entangled first, each into the
    first list none of whose sources defines one of its names."""
    single = kept_apart(build, target)
    neighbours = {source: set() for source in single}
    for a_index, a in enumerate(single):
        for b in single[a_index + 1:]:
            if clashes([a, b]):
                neighbours[a].add(b)
                neighbours[b].add(a)
    lists = []
    for source in sorted(single, key=lambda s: (-len(neighbours[s]), s)):
        for members in lists:
            if not neighbours[source] & set(members) and not clashes(members + [source]):
                members.append(source)
                break
        else:
            lists.append([source])
    return [sorted(members) for members in lists]


def main(argv):
    if len(argv) >= 3 and argv[0] == '--apart':
        for number, members in enumerate(apart_lists(argv[1], argv[2])):
            print(f'list {number}:')
            for source in members:
                print('  ' + source)
        return 0
    if len(argv) >= 3 and argv[0] == '--alone':
        build, target = argv[1], argv[2]
        batched = [s for b, sources in batches(build, target) if not os.path.basename(b).startswith('unity_apart') for s in sources]
        single = kept_apart(build, target)
        everything = batched + single
        for source in single:
            names = set()
            for (scope, name), definitions in clashes(everything):
                if source in dict(definitions):
                    names.add(name)
            print(os.path.basename(source) + ':', ', '.join(sorted(names)) if names else '(none)')
        return 0
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build, targets = argv[0], argv[1:]
    failures = 0
    for target in targets:
        found_batches = batches(build, target)
        if not found_batches:
            print(f'{target}: no unity batches under {build}', file=sys.stderr)
            return 2
        for batch, sources in found_batches:
            for (scope, name), definitions in clashes(sources, strict=False):
                failures += 1
                where = (scope + '::' if scope else '') + name
                print(f'{target} {os.path.basename(batch)}: {where} is defined by')
                for source, definition in definitions:
                    print(f'  {source}:{definition["line"]}: {definition["what"]}')
    print(f'{failures} name(s) defined by two sources of one batch' if failures else 'no name is defined by two sources of one batch')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
