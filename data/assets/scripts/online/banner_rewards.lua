-- The experience the players' banners give. The game calls these two functions by hash:
--   the finder of another player's banner gets 250, and 250 more per playthrough after the first;
--   the owner of a retired banner gets 100 per player who found it, doubled from the second
--   playthrough on.

-- Finder: the playthrough number (0 in the first playthrough).
_G["0x9802834D"] = function(playthrough)
  return 250 + 250 * playthrough
end

-- Owner: how many players found the banner, the playthrough number.
_G["0x9104F067"] = function(found, playthrough)
  if playthrough > 0 then return 200 * found end
  return 100 * found
end
