-- A small shop for the manual's pictures: disc types, titles, members, open and settled rental sheets. Dates are
-- counted back from today so the desk and the overdue list look the same whenever the pictures are made.
BEGIN;
INSERT INTO TCdType (CdTypes) VALUES ('动作片'), ('喜剧片'), ('爱情片'), ('动画片'), ('科幻片'), ('纪录片');
INSERT INTO TChargeStandard (ChargeName, RentSum) VALUES ('新片', 3), ('老片', 1.5);

INSERT INTO TCdResource (CountId, CdName, Types, CdRegion, CdDvdOrVcd, CdMatieral, CdDirector, CdMainPlayer,
                         Intrduction, CdPosition, BuyDate, BuyPrice, PerPieces, BuySeriesCount, stock, RentPrice,
                         SitComYesOrNo) VALUES
 ('D0001', '长江七号', '喜剧片', '香港', 'DVD', '正版', '周星驰', '周星驰 徐娇', '父子与外星小狗的故事', 'A-01', date('now','localtime','-90 days') || ' 00:00:00', 25, 1, 0, 3, 3, '否'),
 ('D0002', '英雄', '动作片', '内地', 'DVD', '正版', '张艺谋', '李连杰 梁朝伟', '刺秦的故事', 'A-02', date('now','localtime','-120 days') || ' 00:00:00', 28, 1, 0, 2, 3, '否'),
 ('D0003', '千与千寻', '动画片', '日本', 'DVD', '正版', '宫崎骏', '柊瑠美', '少女在神灵世界的成长', 'B-01', date('now','localtime','-200 days') || ' 00:00:00', 30, 1, 0, 4, 2, '否'),
 ('D0004', '甜蜜蜜', '爱情片', '香港', 'VCD', '正版', '陈可辛', '黎明 张曼玉', '两个异乡人的十年', 'B-02', date('now','localtime','-300 days') || ' 00:00:00', 15, 2, 0, 2, 1.5, '否'),
 ('D0005', '流浪地球', '科幻片', '内地', 'DVD', '正版', '郭帆', '吴京 屈楚萧', '带着地球去流浪', 'C-01', date('now','localtime','-30 days') || ' 00:00:00', 35, 1, 0, 5, 3, '否'),
 ('D0006', '功夫', '动作片', '香港', 'DVD', '正版', '周星驰', '周星驰 元秋', '猪笼城寨的功夫高手', 'A-03', date('now','localtime','-150 days') || ' 00:00:00', 25, 1, 0, 3, 2, '否'),
 ('D0007', '美丽中国', '纪录片', '内地', 'DVD', '正版', '', '', '自然与人文', 'C-02', date('now','localtime','-60 days') || ' 00:00:00', 40, 1, 0, 1, 2, '否'),
 ('D0008', '大话西游', '喜剧片', '香港', 'VCD', '正版', '刘镇伟', '周星驰 朱茵', '月光宝盒', 'A-04', date('now','localtime','-400 days') || ' 00:00:00', 12, 2, 0, 2, 1.5, '否'),
 ('D0009', '龙猫', '动画片', '日本', 'DVD', '正版', '宫崎骏', '日高法子', '乡间的龙猫', 'B-03', date('now','localtime','-220 days') || ' 00:00:00', 28, 1, 0, 3, 2, '否'),
 ('D0010', '卧虎藏龙', '动作片', '台湾', 'DVD', '正版', '李安', '周润发 章子怡', '青冥剑的江湖', 'A-05', date('now','localtime','-180 days') || ' 00:00:00', 26, 1, 0, 2, 2, '否');

INSERT INTO TMemberSystem (SystemName, SystemType, PayCash, RewardDaysOrCounts) VALUES
 ('包月会员', '按天数优惠', 30, 30), ('十张卡', '按部数优惠', 20, 10);
INSERT INTO TMemberResource (PersonId, MemberName, OpenAccountDate, AttributeType, AllowDaysOrCounts,
                             RemainDaysOrCounts) VALUES
 ('M0001', '王芳', date('now','localtime','-20 days') || ' 00:00:00', '包月会员', 30, 10),
 ('M0002', '李强', date('now','localtime','-5 days') || ' 00:00:00', '十张卡', 10, 8),
 ('M0003', '陈静', date('now','localtime','-40 days') || ' 00:00:00', '十张卡', 10, 3);
INSERT INTO TPerson (PersonName) VALUES ('张三');
INSERT INTO TAuthority (UserName, Passward, Authority) VALUES ('张三', '862', 2);

-- Sheets: two open (one overdue), one a member's, two settled.
INSERT INTO TRentOperation (ID, OccurPerson, RentPerson, PersonId, Deposit, OtherMortagage, Explain, RentCount, BackStatus)
VALUES (1, '超级用户', '零客户', '', 10, '身份证复印件', '', '1', '否'),
       (2, '张三', '会员', 'M0002', 0, '', '会员租借', '1', '否'),
       (3, '超级用户', '零客户', '', 10, '', '', '2', '否'),
       (4, '张三', '零客户', '', 10, '', '', '2', '是'),
       (5, '超级用户', '会员', 'M0001', 0, '', '', '2', '是');
INSERT INTO TRentList (Id_RentOperation, OccurDate, CdCountId_TCdResource, CdName_TCdResource, RentPrice, Back) VALUES
 (1, date('now','localtime','-2 days') || ' 00:00:00', 'D0001', '长江七号', 3, 0),
 (1, date('now','localtime','-2 days') || ' 00:00:00', 'D0003', '千与千寻', 2, 1),
 (2, date('now','localtime','-1 days') || ' 00:00:00', 'D0005', '流浪地球', 3, 0),
 (3, date('now','localtime','-10 days') || ' 00:00:00', 'D0002', '英雄', 3, 0),
 (3, date('now','localtime','-10 days') || ' 00:00:00', 'D0006', '功夫', 2, 0),
 (4, date('now','localtime','-15 days') || ' 00:00:00', 'D0004', '甜蜜蜜', 1.5, 1),
 (4, date('now','localtime','-15 days') || ' 00:00:00', 'D0009', '龙猫', 2, 1),
 (5, date('now','localtime','-8 days') || ' 00:00:00', 'D0010', '卧虎藏龙', 2, 1),
 (5, date('now','localtime','-8 days') || ' 00:00:00', 'D0008', '大话西游', 1.5, 1);
COMMIT;
