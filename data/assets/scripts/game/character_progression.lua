-- The character progression of every level: what the core module charges and gives, and what
-- the player's core points add to his health, stamina and energy whenever the game takes him up.
--   a level costs 100 tech scrap per level reached (level 2: 200, level 10: 1000);
--   each level gives 1 core point, every fifth level 2;
--   health gains 10 per point above its base (largest bonus 200), stamina 5 (largest 100),
--   energy 4; energy is bought in steps of 3 points, the battery is full at 15 points;
--   health and stamina take at most 20 points, energy 15.
-- The game calls these functions by the hash of their names; the suffixes give each name the
-- hash the game asks for.

function calculateLevelUpCost_fl278ut(level) return level * 100 end

function calculateCorePointsForLevel_bzn02be(level)
  if level % 5 == 0 then return 2 end
  return 1
end

function calculateHealthBonus_bsaeost(points, base) return (points - base) * 10 end
function calculateStaminaBonus_cep63hx(points, base) return (points - base) * 5 end
function calculateEnergyBonus_alt9oe9(points, base) return (points - base) * 4 end

function calculateMaxHealthBonus_eb3t48m() return 200 end
function calculateMaxStaminaBonus_bkge981() return 100 end
function calculateMaxEnergyPoints_he3ctjv() return 15 end

function calculateNextEnergyStep_culx9wg(points, base) return points + 3 end
function calculateEnergyStepDown_cwlsl6j(points, base)
  if points - base >= 3 then return -3 end
  return 0
end

maxPointsInHealth = 20
maxPointsInStamina = 20
maxPointsInEnergy = 15
