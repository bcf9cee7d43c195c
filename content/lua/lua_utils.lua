-- Small helpers shared by the definition scripts and definition files: copying values, telling
-- texts apart. Runs first in every definition state, with only the base, table, string, math and
-- utf8 libraries at hand.

-- A deep copy of a value: tables are copied key by key (without metatables), other values as they
-- are, so a definition can reuse a table without later edits leaking into a record.
function util_copy(value)
  if type(value) ~= "table" then
    return value
  end
  local out = {}
  for k, v in next, value do
    out[k] = util_copy(v)
  end
  return out
end

function util_starts_with(text, prefix)
  return type(text) == "string" and string.sub(text, 1, #prefix) == prefix
end

-- Whether a table holds only the keys 1..n.
function util_is_list(value)
  if type(value) ~= "table" then
    return false
  end
  local n = 0
  for _ in next, value do
    n = n + 1
  end
  return n == #value
end

-- "set::name" for a plain name, the name itself when it already names its set.
function util_full_name(name, mode)
  if string.find(name, "::", 1, true) then
    return name
  end
  return (mode or "") .. "::" .. name
end
